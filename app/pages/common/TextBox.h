#pragma once
// A one-line text box that takes only the characters of its text set: what the user types,
// pastes (by key or by its menu) or drops is refused whole when it holds a character the set
// lacks, with a beep and the character and its reason on the status bar; the box's text stays
// as it was. Text the program puts in is shown as it is.
#include "app/services/modDiv.h"

#include <QLineEdit>

namespace pagecommon {

class TextBox : public QLineEdit {
    Q_OBJECT
public:
    TextBox(modDiv::TextSet set, QWidget* parent = nullptr);

protected:
    // Every edit of the user arrives as an event of the box (a key, a paste from the context
    // menu or the mouse, a drop, an input method); the check runs only inside one.
    bool event(QEvent* event) override;
    // The menu's Paste, Undo and Redo are the user's edits as well: the menu runs inside the
    // box's event, so they are judged as a key is.
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    class Check;
    friend class Check;

    modDiv::TextSet m_set;
    bool m_userEdit = false;
    QString m_before; // the text as the user's edit found it
};

} // namespace pagecommon
