#pragma once

#include <QDialog>
#include <QString>
#include <array>
#include <cstdint>

class QLabel;
class QLineEdit;
class QTimer;

// The change calculator: shows the amount due, takes the amount the guest handed over on
// a large keypad and shows the change. It only displays; it changes no counter, file or
// setting and returns nothing. Created afresh for each opening and shown modally:
//     Kassieren dlg(lastOrderText, this);
//     dlg.exec();
class Kassieren : public QDialog
{
    Q_OBJECT

public:
    // amountDue: the text of the main window's last-order field, e.g. "12,50 €".
    explicit Kassieren(const QString& amountDue, QWidget* parent = nullptr);

    // Shows the amount due unchanged and centres the window on the screen.
    void Form_Load();

    // Key0_Click to Key9_Click and KeyKomma_Click: the key's character ("0" to "9", ",").
    void EntryKey_Click(QChar key);
    // "OK": computes the change, or starts the reminder blink when there is no amount.
    void KeyStern_Click();
    void Loeschen_Click();
    void KeyBack_Click();
    // One tick of the reminder blink of the caption "Gegeben:".
    void TF1_Timer();

    // The caption labels "Kosten:", "Gegeben:", "Rückgeld:" (index 0 to 2).
    QLabel* Label1(int index) const { return m_captions.at(index); }
    QLabel* Kosten() const { return m_kosten; }
    QLineEdit* Gegeben() const { return m_gegeben; }
    QLabel* Rueckgeld() const { return m_rueckgeld; }
    QTimer* TF1() const { return m_tf1; }
    std::int16_t blinkCounter() const { return m_blinkCounter; }

private:
    void createControls();
    void createKeypad();
    void ClearFormattedEntry();
    void startReminderBlink();
    void centreOnScreen();

    QString m_amountDue;
    std::array<QLabel*, 3> m_captions{};
    QLabel* m_kosten = nullptr;
    QLineEdit* m_gegeben = nullptr;
    QLabel* m_rueckgeld = nullptr;
    QTimer* m_tf1 = nullptr;
    std::int16_t m_blinkCounter = 0;
};
