#pragma once

#include <QDialog>
#include <QString>

class QLabel;
class QLineEdit;
class QPushButton;
class UserPrompts;

// The password prompt in front of the settings dialog. It accepts (result Accepted) on
// the right password and rejects after telling "Passwort ist falsch." on a wrong one;
// the caller opens the settings dialog. Created afresh for each opening, so PW is empty.
class PWAbfrage : public QDialog
{
    Q_OBJECT

public:
    // storedPassword: the value of the hidden label PWLB (the stored hash).
    PWAbfrage(QString storedPassword, UserPrompts& prompts, QWidget* mainWindow = nullptr);

    // Places the prompt 200 twips below and right of the main window's corner.
    void Form_Load();
    void OKButt_Click();

    QLabel* Label1() const { return m_label; }
    QLineEdit* PW() const { return m_pw; }
    QPushButton* OKButt() const { return m_ok; }

protected:
    // PW_KeyPress: Enter works like "OK" and does not reach the field.
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QString m_storedPassword;
    UserPrompts& m_prompts;
    QLabel* m_label = nullptr;
    QLineEdit* m_pw = nullptr;
    QPushButton* m_ok = nullptr;
};
