#include "ui/dialogs/PriceField.h"

#include "core/dialogs/SettingsForm.h"

#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QMouseEvent>

PriceField::PriceField(QWidget* parent) : QLineEdit(parent)
{
    setContextMenuPolicy(Qt::NoContextMenu);
    setAcceptDrops(false);
    setInputMethodHints(Qt::ImhPreferNumbers | Qt::ImhNoPredictiveText);
}

void PriceField::keyPressEvent(QKeyEvent* event)
{
    const bool clipboardKey = event->matches(QKeySequence::Paste) ||
                              event->matches(QKeySequence::Cut) ||
                              event->matches(QKeySequence::Copy);
    bool accepted = !clipboardKey;
    // The Delete key edits like the arrows; its text DEL (0x7F) is no typed character.
    if (event->key() != Qt::Key_Delete)
        for (QChar c : event->text())
            accepted = accepted && SettingsForm::priceKeyAccepted(c.unicode());
    if (!accepted) {
        // Swallowed here, so that Enter does not press a button of the dialog either.
        event->accept();
        return;
    }
    QLineEdit::keyPressEvent(event);
}

void PriceField::inputMethodEvent(QInputMethodEvent* event)
{
    // An on-screen keyboard delivers text as a commit string rather than key presses.
    const QString kept = SettingsForm::priceCharacters(event->commitString());
    if (kept == event->commitString() && event->preeditString().isEmpty()) {
        QLineEdit::inputMethodEvent(event);
        return;
    }
    QInputMethodEvent filtered(QString(), {});
    filtered.setCommitString(kept, event->replacementStart(), event->replacementLength());
    QLineEdit::inputMethodEvent(&filtered);
}

void PriceField::mousePressEvent(QMouseEvent* event)
{
    // The middle button pastes the mouse selection on X11.
    if (event->button() == Qt::MiddleButton) {
        event->accept();
        return;
    }
    QLineEdit::mousePressEvent(event);
}

void PriceField::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() == Qt::MiddleButton) {
        event->accept();
        return;
    }
    QLineEdit::mouseReleaseEvent(event);
}
