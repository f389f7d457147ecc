/*
 * Declares the image-editing dialog. It is built from a list of file paths and keeps its working
 * state in a BildSession held by value. previewImage reads straight from that session, so the
 * picture on screen and the one written on saving come from one place. The private cmd methods are
 * the button commands, and whenIdle takes each step as a callable so that work can be queued. The
 * dialog overrides both reject and closeEvent, so closing by Escape or by the window frame goes
 * through its own code. All widget pointers start as null.
 */
#pragma once

#include "shell/filemanager/BildSession.h"

#include <QDialog>
#include <QImage>

#include <functional>

class QButtonGroup;
class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QSlider;

namespace vcm {

class ZOVFrame;

// The image editor "Bildbearbeitung": turns, scales, sharpens or softens, lightens and
// contrasts the pictures the file manager handed over, one after the other, and saves
// each as a JPEG of quality 80 beside its original.
class Form_Bildbearbeitung : public QDialog
{
    Q_OBJECT
public:
    // files holds the paths of the pictures to edit, in the order they will be shown.
    explicit Form_Bildbearbeitung(const QStringList &files, QWidget *parent = nullptr);

    // The reference is const and points into the dialog, so it is valid only while the dialog
    // lives and cannot be used to change the session.
    const BildSession &session() const { return m_session; }
    // The picture the preview shows (what "Speichern" writes).
    QImage previewImage() const { return m_session.image(); }
    // m_busy is exposed so callers can check whether a processing step is still running before
    // acting on the dialog.
    bool isBusy() const { return m_busy; }

    static constexpr int kColumnWidth = 233;

public slots:
    // Overridden together with closeEvent, so that Escape and the frame's close button both pass
    // through the dialog before it goes away.
    void reject() override;

protected:
    void resizeEvent(QResizeEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void build();
    void layoutWindow();
    void showPicture();

    // The processing steps and command sequences.
    void loadCurrentImage();
    void failureDisplay();
    void createWorkingCopy();
    void readWorkingSize();
    bool applySettings();
    bool saveImage(QString *failed);
    void setStatus(const QString &step);
    void showStatusPanel(bool on);

    void whenIdle(const std::function<void()> &step);
    bool reloadAtOwnSize();
    void cmdRefresh();
    void cmdResetAll();
    void cmdResetSize();
    void cmdSave();
    void cmdNext();
    void cmdSaveAll();
    void cmdCancel();
    void next();
    void finish();
    void frameButton(const QString &frame, const QString &key);

    void sizeChanged(bool widthBox);
    void tellSizeLimit();
    int angle() const;

    // The session is held by value, so its lifetime ends with the dialog's.
    BildSession m_session;
    bool m_sizeBoxLock = false;
    bool m_busy = false;
    bool m_stopSaveAll = false;

    // Every widget pointer below starts as null and must be set before it is dereferenced.
    ZOVFrame *ZOVFrameVorschau = nullptr;
    QLabel *wp = nullptr;
    QWidget *PictureStatus = nullptr;
    QLabel *LabelStatus = nullptr;
    QWidget *PictureOption = nullptr;
    ZOVFrame *ZOVFrameRotate = nullptr;
    ZOVFrame *ZOVFrameSize = nullptr;
    ZOVFrame *ZOVFrameSharp = nullptr;
    ZOVFrame *ZOVFrameLightness = nullptr;
    ZOVFrame *ZOVFrameContrast = nullptr;
    ZOVFrame *ZOVFrameFileName = nullptr;
    QRadioButton *Option0 = nullptr;
    QRadioButton *Option90 = nullptr;
    QRadioButton *Option180 = nullptr;
    QRadioButton *Option270 = nullptr;
    QLineEdit *TextW = nullptr;
    QLineEdit *TextH = nullptr;
    QCheckBox *CheckRelation = nullptr;
    QRadioButton *OptionNo = nullptr;
    QRadioButton *OptionSharpen = nullptr;
    QRadioButton *OptionSoften = nullptr;
    QSlider *SliderLightness = nullptr;
    QSlider *SliderContrast = nullptr;
    QCheckBox *CheckFileName = nullptr;
};

} // namespace vcm
