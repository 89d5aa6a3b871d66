#pragma once

#include <QDialog>

class QLabel;
class QPushButton;
class SettingsFile;

// The info dialog: a sentence that leads to the maker's web page (a tap opens it in the
// web browser) and the three cash figures. Reads the settings file once per opening and
// changes nothing.
class Info : public QDialog
{
    Q_OBJECT

public:
    explicit Info(SettingsFile& settings, QWidget* parent = nullptr);

    // The web sentence and the cash figures.
    void Form_Load();
    // Opens the maker's web page in the default browser.
    void L1_Click();
    void OKButton_Click();

    QLabel* L1() const { return m_link; }
    QLabel* ASL() const { return m_opening; }
    QLabel* GSL() const { return m_balance; }
    QLabel* ESL() const { return m_takings; }
    QLabel* problemNote() const { return m_problemNote; }
    QPushButton* OKButton() const { return m_ok; }

private:
    void createControls();

    SettingsFile& m_settings;
    QLabel* m_link = nullptr;
    QLabel* m_opening = nullptr;
    QLabel* m_balance = nullptr;
    QLabel* m_takings = nullptr;
    QLabel* m_problemNote = nullptr;
    QPushButton* m_ok = nullptr;
};
