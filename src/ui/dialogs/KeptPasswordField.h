#pragma once

#include <QLineEdit>

// The password field of the settings dialog. The stored password is a hash and cannot
// be shown, so while a password is set and the field is untouched it shows a row of
// stars that stand for "keep the password". The first edit replaces them: typing starts
// a new password, deleting them clears it. Every character shows as "*".
class KeptPasswordField : public QLineEdit
{
public:
    explicit KeptPasswordField(QWidget* parent = nullptr);

    // Untouched again, showing the stars when a password is set, an empty field otherwise.
    void showKept(bool passwordSet);
    // True once the operator changed the field; its text is then the new password.
    bool touched() const { return m_touched; }

private:
    void onEdited(const QString& text);

    bool m_touched = false;
};
