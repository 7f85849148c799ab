#pragma once
// The ways a text reaches a box: keys (a character beyond 16 bits as one key), a paste, a drop,
// an input method's commit, a dead key composed by an input method, and the Paste of the box's
// own menu (a right click).
#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QDropEvent>
#include <QInputMethodEvent>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QTimer>
#include <QtTest/QTest>

namespace testing_doubles {

enum class Road { Keys, Paste, Drop, InputMethod, DeadKey, MenuPaste };

inline void Enter(QWidget* box, const QString& text, Road road)
{
    const auto compose = [box](const QString& preedit, const QString& commit) {
        QInputMethodEvent event(preedit, {});
        event.setCommitString(commit);
        QApplication::sendEvent(box, &event);
    };
    QMimeData data;
    data.setText(text);
    auto* edit = qobject_cast<QPlainTextEdit*>(box);
    QWidget* target = edit ? edit->viewport() : box;
    QDragEnterEvent enter(QPoint(target->width() - 2, 2), Qt::CopyAction, &data, Qt::LeftButton, {});
    QDropEvent drop(QPointF(target->width() - 2, 2), Qt::CopyAction, &data, Qt::LeftButton, {});
    QGuiApplication::clipboard()->setText(text);
    for (qsizetype i = 0, n = 1; i < text.size(); i += n) {
        n = text[i].isHighSurrogate() ? 2 : 1;
        QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, {}, text.mid(i, n));
        if (road == Road::Keys)
            QApplication::sendEvent(box, &press);
        if (road == Road::DeadKey) { // the accent waits as the composition, then its letter comes
            compose(QStringLiteral("\u00b4"), QString());
            compose(QString(), text.mid(i, n));
        }
    }
    if (road == Road::Paste)
        QTest::keyClick(box, Qt::Key_V, Qt::ControlModifier);
    if (road == Road::Drop && QApplication::sendEvent(target, &enter))
        QApplication::sendEvent(target, &drop);
    if (road == Road::InputMethod)
        compose(QString(), text);
    if (road == Road::MenuPaste) { // whether the menu runs inside the right click or after it
        QTimer::singleShot(0, [] {
            for (QAction* action : QApplication::activePopupWidget()->actions())
                if (action->text().startsWith(QStringLiteral("&Paste")))
                    action->trigger();
            QApplication::activePopupWidget()->close();
        });
        QContextMenuEvent click(QContextMenuEvent::Mouse, QPoint(2, 2), target->mapToGlobal(QPoint(2, 2)));
        QApplication::sendEvent(target, &click);
        QCoreApplication::processEvents();
    }
}

// What no box of one line takes, by each road: refused whole, the character named by its code.
struct Refusal {
    Road road;
    QString text, code;
};
inline const Refusal kOneLineRefusals[] = {
    {Road::InputMethod, "a\u03a9", "U+03A9"}, {Road::DeadKey, "\u0105", "U+0105"},
    {Road::Keys, "\U0001F600", "\"\U0001F600\" (U+1F600)"}, {Road::Paste, "a\nb", "U+000A"},
    {Road::Drop, "a\r\nb", "U+000D"}, {Road::Paste, "a\tb", "U+0009"},
    {Road::Paste, QString("a") + QChar(0) + "b", "U+0000"}, {Road::Paste, "Ab\u00adlauf", "U+00AD"},
    {Road::MenuPaste, "a\U0001F600", "\"\U0001F600\" (U+1F600)"},
};

} // namespace testing_doubles
