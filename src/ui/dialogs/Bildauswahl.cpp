/*
 * Shows the pictures of a folder by name and passes each selected one, loaded at preview size, to
 * the caller's callback. The constructor builds the controls and connects them, then calls
 * Form_Load, which fills the list and places the window, so the dialog is complete before it is
 * shown. After that each change of selection runs File1_Click. The callback is the only way out
 * for a choice; the dialog's result code carries none.
 */
#include "ui/dialogs/Bildauswahl.h"

#include "base/os/Files.h"
#include "core/settings/LogoPictures.h"
#include "core/windowing/Twips.h"
#include "ui/windowing/WindowHelpers.h"

#include <QDir>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>

namespace {
constexpr int kClientWidth = 2535;
constexpr int kClientHeight = 3540;
// List and button share the left edge and width: 120 + 2295 = 2415 leaves 120 free of the 2535
// wide client area. The list ends at 120 + 2820 = 2940, 60 above the button at 3000.
constexpr TwipRect kListPlace{120, 120, 2295, 2820};
constexpr TwipRect kClosePlace{120, 3000, 2295, 375};
// Beside the settings dialog's preview.
constexpr int kBelowSettings = 950;
constexpr int kRightOfSettings = 8600;
} // namespace

Bildauswahl::Bildauswahl(const QString& logoFolder, const QPoint& settingsTopLeft,
                         const QSize& previewSize, PictureChosen chosen, QWidget* parent)
    : QDialog(parent), m_logoFolder(logoFolder), m_settingsTopLeft(settingsTopLeft),
      m_previewSize(previewSize), m_chosen(std::move(chosen))
{
    setObjectName(QStringLiteral("Bildauswahl"));
    setWindowTitle(QStringLiteral("Bildauswahl"));
    setModal(true);
    setFixedSize(Twips::toPixels(kClientWidth), Twips::toPixels(kClientHeight));

    m_file1 = new QListWidget(this);
    m_file1->setObjectName(QStringLiteral("File1"));
    m_file1->setGeometry(WindowHelpers::pixels(kListPlace));
    m_file1->setFont(WindowHelpers::arial(9.75, false));
    // A selection by mouse or arrow keys; not the bare focus, which marks the first name
    // as current without the operator choosing it.
    connect(m_file1, &QListWidget::itemSelectionChanged, this, &Bildauswahl::File1_Click);

    m_hint = new QLabel(this);
    m_hint->setObjectName(QStringLiteral("Hinweis"));
    // The note lies over the list, 4 pixels smaller on each side, so the list's frame stays
    // visible around it.
    m_hint->setGeometry(WindowHelpers::pixels(kListPlace).adjusted(4, 4, -4, -4));
    m_hint->setFont(WindowHelpers::arial(9.75, false));
    m_hint->setWordWrap(true);
    // Plain text keeps characters in the folder path from being read as markup.
    m_hint->setTextFormat(Qt::PlainText);
    m_hint->setAlignment(Qt::AlignLeft | Qt::AlignTop);

    m_close = new QPushButton(QStringLiteral("Schlie\u00DFen"), this);
    m_close->setObjectName(QStringLiteral("BFWClose"));
    m_close->setGeometry(WindowHelpers::pixels(kClosePlace));
    m_close->setFont(WindowHelpers::arial(9.75));
    // Without this, Enter pressed in the list could trigger the button and close the dialog.
    m_close->setAutoDefault(false);
    connect(m_close, &QPushButton::clicked, this, &Bildauswahl::BFWClose_Click);

    Form_Load();
}

void Bildauswahl::Form_Load()
{
    // The selection signal is already connected here; blocking it keeps refilling the list from
    // reporting a picture nobody chose.
    const QSignalBlocker quiet(m_file1);
    m_file1->clear();
    m_file1->addItems(LogoPictures::names(m_logoFolder));
    // No selection preset: the current picture is not highlighted.
    m_file1->setCurrentRow(-1);
    const QString where = QDir::toNativeSeparators(m_logoFolder);
    if (!Files::folderExists(m_logoFolder))
        m_hint->setText(QStringLiteral("Den Logo-Ordner gibt es nicht:\n%1\n\nLegen Sie ihn an "
                                       "und speichern Sie die Logos als JPEG-Dateien (.jpg) "
                                       "darin.")
                            .arg(where));
    else if (m_file1->count() == 0)
        m_hint->setText(QStringLiteral("Keine JPEG-Dateien (.jpg) im Logo-Ordner:\n%1\n\nLegen "
                                       "Sie die Logos dort ab.")
                            .arg(where));
    // With files present the note is only hidden and its text left alone, so visibility depends on
    // the count alone.
    m_hint->setVisible(m_file1->count() == 0);
    m_hint->raise();
    move(m_settingsTopLeft +
         QPoint(Twips::toPixels(kRightOfSettings), Twips::toPixels(kBelowSettings)));
}

void Bildauswahl::File1_Click()
{
    const QList<QListWidgetItem*> selected = m_file1->selectedItems();
    // The signal also comes when a selection is cleared; there is no name to pass on then. An
    // empty callback is accepted too.
    if (selected.isEmpty() || !m_chosen)
        return;
    const QString name = selected.first()->text();
    m_chosen(name, LogoPictures::load(m_logoFolder, name, m_previewSize));
}

void Bildauswahl::BFWClose_Click()
{
    accept();
}
