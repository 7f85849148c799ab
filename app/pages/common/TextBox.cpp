#include "app/pages/common/TextBox.h"

#include "app/pages/common/PageCommon.h"
#include "extra/TextSet.h"

#include <QContextMenuEvent>
#include <QMenu>
#include <QPointer>
#include <QValidator>

namespace pagecommon {

// Judges what an edit of the user put in: the text between the part it kept at the start and
// the part it kept at the end.
class TextBox::Check : public QValidator {
public:
    explicit Check(TextBox* box) : QValidator(box), m_box(box) {}

    State validate(QString& input, int&) const override
    {
        const QString& before = m_box->m_before;
        if (!m_box->m_userEdit || input == before)
            return Acceptable;
        // Text the program puts in while it answers the edit is its own.
        m_box->m_userEdit = false;
        qsizetype head = 0;
        while (head < input.size() && head < before.size() && input[head] == before[head])
            ++head;
        qsizetype tail = 0;
        while (tail < input.size() - head && tail < before.size() - head
               && input[input.size() - 1 - tail] == before[before.size() - 1 - tail])
            ++tail;
        QString added = input.mid(head, input.size() - head - tail);
        char32_t refused = 0;
        if (!extra::TextSetTakes(m_box->m_set, added, &refused)) {
            modDiv::SayTextRefused(m_box->m_set, refused);
            return Invalid; // the box undoes the edit
        }
        input.replace(head, added.size(), added);
        return Acceptable;
    }

private:
    TextBox* m_box;
};

TextBox::TextBox(modDiv::TextSet set, QWidget* parent) : QLineEdit(parent), m_set(set)
{
    setValidator(new Check(this));
}

bool TextBox::event(QEvent* event)
{
    // The first change inside an event of the box is the user's.
    const ScopedFlag user(m_userEdit);
    m_before = text();
    return QLineEdit::event(event);
}

void TextBox::contextMenuEvent(QContextMenuEvent* event)
{
    // Deleted here, unless something deleted it while it was up.
    const QPointer<QMenu> menu(createStandardContextMenu());
    if (menu)
        menu->exec(event->globalPos());
    delete menu.data();
}

} // namespace pagecommon
