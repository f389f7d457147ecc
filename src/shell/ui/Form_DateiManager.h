#pragma once

#include "common/ProjectFolder.h"
#include "shell/filemanager/Dateimanager.h"

#include <QFuture>
#include <QPointer>
#include <QWidget>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QMdiSubWindow;
class QPushButton;

namespace vcm {

class DateiListe;
class ZOVFrame;

// The file manager "Dateimanager": copies files between the computer (left) and the
// project's four area folders (right), keeps the area subfolders, previews pictures and
// hands chosen project pictures to the image editor. Remembers the computer folder and the
// preview setting in path.kiv.
class Form_DateiManager : public QWidget
{
    Q_OBJECT
public:
    explicit Form_DateiManager(const ProjectFolder &project, QWidget *parent = nullptr);
    ~Form_DateiManager() override;

    static constexpr int kMinWidth = 699;
    static constexpr int kMinHeight = 480;
    // Outer size = inner size plus this nominal frame, in pixels, for the layout formulas.
    static constexpr int kFrameWidth = 8;
    static constexpr int kFrameHeight = 31;

    QString computerFolder() const;
    QString projectFolderShown() const;
    QString driveText() const;
    // Browses the computer side to a folder (as choosing it in the folder list does).
    void setComputerFolder(const QString &folder);

protected:
    void resizeEvent(QResizeEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void changeEvent(QEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void buildControls();
    void layoutControls();
    void applyMinimumSize();

    void chooseArea();
    void chooseSubfolder();
    void rebuildDirList();
    void chooseDrive();
    void fileClicked(bool projectSide);
    void copyToProject();
    void copyToComputer();
    void deleteFiles(bool projectSide);
    void refreshFiles();
    void openImageEditor();
    void addSubfolder();
    void confirmSubfolder();
    void closeNameBox();
    void removeSubfolder();
    void previewToggled();
    void showPreview(bool projectSide);
    void hidePreview(bool projectSide);
    void setProjectButtons(bool on);
    void setComputerButtons(bool on);
    void dropped(bool projectSide, const QList<QUrl> &urls);
    bool copyOne(const QString &source, const QString &folder, bool rename);
    void report(const QString &text);
    void readPathKiv();
    void closeWindow();

    ProjectFolder m_project;
    QString m_areaPath;
    QString m_computerFolder;
    QString m_lastDrive;
    bool m_filling = false;
    QPointer<QMdiSubWindow> m_sub;
    const QObject *m_subObject = nullptr; // m_sub, for comparing watched objects

    QGroupBox *Frame_APlatz = nullptr;
    QComboBox *Drive_APlatz = nullptr;
    QListWidget *Dir_APlatz = nullptr;
    DateiListe *File_APlatz = nullptr;
    QPushButton *CBt_Loeschen_APlatz = nullptr;
    QPushButton *CBt_Kopieren_APlatz = nullptr;
    QGroupBox *Frame_Webseite = nullptr;
    QWidget *Picture_Webseite = nullptr;
    QComboBox *Combo_Webseite = nullptr;
    QListWidget *LB_Subdir = nullptr;
    QLineEdit *TB_Subdir = nullptr;
    QPushButton *Cbt_Hinzufuegen = nullptr;
    QPushButton *Cbt_OK = nullptr;
    QPushButton *Cbt_Loeschen = nullptr;
    DateiListe *File_Webseite = nullptr;
    QPushButton *CBt_Kopieren_Webseite = nullptr;
    QPushButton *CBt_Loeschen_Webseite = nullptr;
    QPushButton *CmdAnpassen = nullptr;
    QCheckBox *CheckVorschau = nullptr;
    QPushButton *CBt_Aufraeumen = nullptr;
    QPushButton *Cbt_Schliessen = nullptr;
    struct PreviewParts
    {
        QWidget *holder = nullptr;
        ZOVFrame *frame = nullptr;
        QLabel *image = nullptr;
        // A photograph's preview being decoded; cancelled (and dropped) when another is asked for.
        QFuture<Bilddatei::Gelesen> pending;
    };
    void applyPreview(PreviewParts &parts, const Dateimanager::Preview &p);
    PreviewParts m_left;
    PreviewParts m_right;
};

} // namespace vcm
