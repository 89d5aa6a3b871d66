#pragma once

#include "core/settings/LogoPictures.h"

#include <QDialog>
#include <QPoint>
#include <QSize>
#include <QString>
#include <functional>

class QLabel;
class QListWidget;
class QPushButton;

// "Bildauswahl": the JPEG files of the logo folder. Every selection hands the bare name
// (for the field SBONBild) and the picture, read to fit the preview BonPic (a null image
// with the reason when it cannot be shown), to the caller at once; nothing is stored here.
// "Schließen" and the title-bar close keep the last selection.
class Bildauswahl : public QDialog
{
    Q_OBJECT

public:
    using PictureChosen =
        std::function<void(const QString& name, const LogoPictures::Picture& picture)>;

    // `logoFolder`: the full path of the logo folder; `settingsTopLeft`: the settings
    // dialog's top-left corner, beside whose preview the chooser is placed; `previewSize`:
    // the size the pictures are read to.
    Bildauswahl(const QString& logoFolder, const QPoint& settingsTopLeft, const QSize& previewSize,
                PictureChosen chosen, QWidget* parent = nullptr);

    // Lists the folder's JPEG files (a missing or empty folder says where logos go) and
    // places the window.
    void Form_Load();
    // A name selected by mouse or arrow key.
    void File1_Click();
    void BFWClose_Click();

    QListWidget* File1() const { return m_file1; }
    QPushButton* BFWClose() const { return m_close; }
    // The note shown instead of an empty list; hidden when there are files.
    QLabel* hint() const { return m_hint; }

private:
    QString m_logoFolder;
    QPoint m_settingsTopLeft;
    QSize m_previewSize;
    PictureChosen m_chosen;
    QListWidget* m_file1 = nullptr;
    QLabel* m_hint = nullptr;
    QPushButton* m_close = nullptr;
};
