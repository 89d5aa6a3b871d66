#include "ui/dialogs/KeptPasswordField.h"

namespace {
// Stands for the kept password; a character no keyboard types.
constexpr char16_t kKept = u'\uFFFC';
constexpr int kKeptLength = 8;
} // namespace

KeptPasswordField::KeptPasswordField(QWidget* parent) : QLineEdit(parent)
{
    setEchoMode(QLineEdit::Password);
    setStyleSheet(QStringLiteral("QLineEdit { lineedit-password-character: 42; }"));
    // A password is typed as it is: no capital letter put in by the on-screen keyboard.
    setInputMethodHints(Qt::ImhHiddenText | Qt::ImhSensitiveData | Qt::ImhNoPredictiveText |
                        Qt::ImhNoAutoUppercase);
    connect(this, &QLineEdit::textEdited, this, &KeptPasswordField::onEdited);
}

void KeptPasswordField::showKept(bool passwordSet)
{
    m_touched = false;
    setText(passwordSet ? QString(kKeptLength, QChar(kKept)) : QString());
}

void KeptPasswordField::onEdited(const QString& text)
{
    if (m_touched)
        return;
    m_touched = true;
    // What is left once the stand-ins are gone is exactly what the operator typed or
    // pasted; after a deletion nothing is left, and the password is to be removed.
    QString typed = text;
    typed.remove(QChar(kKept));
    if (typed != text)
        setText(typed);
}
