#pragma once
#include "controls/XelDispExport.h"

#include <QFont>
#include <QString>
#include <QVariantMap>
#include <QWidget>

class QPlainTextEdit;

// Text editor laid out as the unit's display: at most LineCount lines of at most
// LineLength characters. An edit that breaks either limit is refused with a beep. Whatever
// text would come in (a key, a paste, a drop, an input method's commit) is judged whole by
// TextIn, then character by character by KeyPress; one refusal refuses it all.
class XELDISP_EXPORT InfoWindow : public QWidget {
    Q_OBJECT
public:
    explicit InfoWindow(QWidget* parent = nullptr);
    ~InfoWindow() override;

    qint32 CurrentLineCount() const;
    // Column of the caret, from 0.
    qint32 CurrentLinePos() const;
    qint32 CurrentLineLength() const;
    // Line of the caret, from 1.
    qint32 CurrentLine() const;
    QPlainTextEdit* hWndEdit() const;
    bool Enabled() const;
    void SetEnabled(bool enabled);
    QFont Font() const;
    void SetFont(const QFont& font);
    qint32 LineLength() const;
    void SetLineLength(qint32 length);
    qint32 LineCount() const;
    void SetLineCount(qint32 count);
    QString Text() const;
    void SetText(const QString& text);
    float TextHeight() const;
    float TextWidth() const;
    bool Visible() const;
    void SetVisible(bool visible);
    bool Locked() const;
    void SetLocked(bool locked);

    void ReadProperties(const QVariantMap& bag);
    QVariantMap WriteProperties() const;

signals:
    void Change();
    // A text about to come in, line breaks as LF: the host may change it, or clear `take` to
    // refuse it (and say why).
    void TextIn(QString& text, bool& take);
    // ANSI code of the typed character; the host may replace it or set it to 0 to drop it.
    void KeyPress(qint16& KeyAscii);
    void KeyMove();
    void GotFocus();
    void LostFocus();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void OnTextChanged();
    // A character's code as KeyPress gives it (ANSI, else its own number), and back.
    static qint16 KeyCode(QChar ch);
    static QChar CharOf(qint16 keyAscii);
    // Text that would come in, through TextIn and each character through KeyPress; false
    // when it is refused.
    bool TakeText(QString& text);
    // A key whose text the box would put in.
    static bool EntersText(const class QKeyEvent* event);
    bool KeyDownEdit(class QKeyEvent* event);
    void NewLine();
    void RestoreLastGood();
    qint32 LineLengthAt(int position) const;

    QPlainTextEdit* m_edit = nullptr;
    qint32 m_lineLength = 38;
    qint32 m_lineCount = 8;
    qint32 m_currentLineLength = 0;
    bool m_editBlocked = false;
    bool m_restoring = false;
    QString m_lastGoodText;
    qint32 m_savedSelStart = 0;
};
