#pragma once
// The ways a text reaches a box: keys (a character beyond 16 bits as one key), a paste, a drop,
// an input method's commit, and a dead key composed by an input method.
#include <QApplication>
#include <QClipboard>
#include <QDropEvent>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QtTest/QTest>

namespace testing_doubles {

enum class Road { Keys, Paste, Drop, InputMethod, DeadKey };

inline void Enter(QWidget* box, const QString& text, Road road)
{
    const auto commit = [box](const QString& preedit, const QString& commitText) {
        QInputMethodEvent event(preedit, {});
        event.setCommitString(commitText);
        QApplication::sendEvent(box, &event);
    };
    switch (road) {
    case Road::Keys:
        for (qsizetype i = 0; i < text.size(); ++i) {
            const qsizetype n = text[i].isHighSurrogate() && i + 1 < text.size() ? 2 : 1;
            QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, text.mid(i, n));
            QApplication::sendEvent(box, &press);
            i += n - 1;
        }
        break;
    case Road::Paste:
        QGuiApplication::clipboard()->setText(text);
        QTest::keyClick(box, Qt::Key_V, Qt::ControlModifier);
        break;
    case Road::Drop: {
        QMimeData data;
        data.setText(text);
        auto* edit = qobject_cast<QPlainTextEdit*>(box);
        QWidget* target = edit ? edit->viewport() : box;
        const QPointF at(target->width() - 2, target->height() / 2.0);
        QDragEnterEvent enter(at.toPoint(), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(target, &enter);
        QDropEvent drop(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(target, &drop);
        break;
    }
    case Road::InputMethod:
        commit(QString(), text);
        break;
    case Road::DeadKey:
        // The accent waits as the composition, then the letter it makes is committed.
        for (const QChar ch : text) {
            commit(QStringLiteral("\u00b4"), QString());
            commit(QString(), QString(ch));
        }
        break;
    }
}

} // namespace testing_doubles
