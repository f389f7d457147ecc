/*
 * A dialog that runs the image editor over a list of files through a BildSession. The left frame
 * shows the current picture or a status panel, and the right column holds the rotation, size,
 * sharpness, lightness, contrast and file-name settings plus the command buttons. Each command
 * reads the widgets into BildSession::Settings, lets the session rebuild the picture and shows it.
 * Saving writes the picture and moves on, and passing the last file closes the dialog. Long steps
 * call processEvents, so m_busy gates commands, and m_sizeBoxLock keeps the code's own writes to
 * the size boxes from rerunning the ratio logic.
 */
#include "shell/ui/Form_Bildbearbeitung.h"

#include "common/Bilddatei.h"
#include "common/Numbers.h"
#include "common/ui/MessageService.h"
#include "shell/ZOVFrame.h"
#include "shell/filemanager/BildOperationen.h"
#include "shell/ui/TwipsLayout.h"

#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QCloseEvent>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpressionValidator>
#include <QSlider>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace vcm {

namespace {

const QString kTitle = QStringLiteral("Bildbearbeitung");

using TwipsLayout::place;
using TwipsLayout::px;

// The title-button pictures: normal, under the pointer, pressed.
QPixmap titlePicture(bool refresh, int state)
{
    QPixmap pm(16, 16);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    const QColor c = state == 0 ? QColor(230, 230, 230) : state == 1 ? Qt::white : QColor(180, 190, 210);
    p.setPen(QPen(c, 2));
    if (refresh) {
        // Qt counts arc angles in sixteenths of a degree: this arc runs from 60 through 280
        // degrees, leaving a gap at the upper right where the arrow head sits.
        p.drawArc(QRectF(3, 3, 10, 10), 60 * 16, 280 * 16);
        p.setBrush(c);
        p.drawPolygon(QPolygonF({QPointF(10, 1), QPointF(14, 4), QPointF(10, 6)}));
    } else {
        QPainterPath path;
        path.moveTo(13, 12);
        // A curve from the lower right to the upper left, closed by an arrow head pointing left,
        // draws the "back" picture.
        path.cubicTo(13, 5, 9, 5, 4, 5);
        p.drawPath(path);
        p.setBrush(c);
        p.drawPolygon(QPolygonF({QPointF(2, 5), QPointF(6, 2), QPointF(6, 8)}));
    }
    return pm;
}

} // namespace

Form_Bildbearbeitung::Form_Bildbearbeitung(const QStringList &files, QWidget *parent)
    : QDialog(parent), m_session(files)
{
    setWindowTitle(kTitle);
    setSizeGripEnabled(true);
    build();
    // The size is given in twips and turned into pixels.
    resize(13170 / Numbers::kTwipsPerPixel - 8, 9495 / Numbers::kTwipsPerPixel);

    // Opening: the first picture as it is, the size boxes show its size.
    m_sizeBoxLock = true;
    // The lock keeps createWorkingCopy's two setText calls from calling sizeChanged. Both boxes
    // then take the picture's own size, and a picture over the limit raises no size message on
    // opening.
    loadCurrentImage();
    createWorkingCopy();
    m_sizeBoxLock = false;
    // The slider captions start out as "(0)"; after that they follow the sliders through
    // valueChanged.
    ZOVFrameLightness->setCaption(QStringLiteral("Helligkeit (0)"));
    ZOVFrameContrast->setCaption(QStringLiteral("Kontrast (0)"));

    const QPixmap back[3] = {titlePicture(false, 0), titlePicture(false, 1), titlePicture(false, 2)};
    const QPixmap refresh[3] = {titlePicture(true, 0), titlePicture(true, 1), titlePicture(true, 2)};
    const std::pair<ZOVFrame *, QString> frames[] = {
        {ZOVFrameVorschau, QStringLiteral("Alles zurücksetzen")}, {ZOVFrameRotate, QStringLiteral("Zurücksetzen")},
        {ZOVFrameSize, QStringLiteral("Zurücksetzen")},           {ZOVFrameSharp, QStringLiteral("Zurücksetzen")},
        {ZOVFrameLightness, QStringLiteral("Zurücksetzen")},      {ZOVFrameContrast, QStringLiteral("Zurücksetzen")},
        {ZOVFrameFileName, QStringLiteral("Zurücksetzen")}};
    for (const auto &[frame, backText] : frames) {
        frame->AddTitleButton(QStringLiteral("Back"), back[0], back[1], back[2], backText);
        // The file-name frame gets no refresh button, since its setting never changes the picture.
        if (frame != ZOVFrameFileName)
            frame->AddTitleButton(QStringLiteral("Refresh"), refresh[0], refresh[1], refresh[2],
                                  QStringLiteral("Aktualisieren"));
        const QString name = frame->objectName();
        // The frame's object name identifies it in frameButton; the key is the title button's
        // name, "Back" or "Refresh".
        connect(frame, &ZOVFrame::ButtonClick, this, [this, name](const QString &key) { frameButton(name, key); });
    }
}

void Form_Bildbearbeitung::build()
{
    auto frame = [](QWidget *parent, const QString &name, const QString &caption) {
        auto *f = new ZOVFrame(parent);
        f->setObjectName(name);
        f->setCaption(caption);
        return f;
    };
    auto radio = [](QWidget *parent, const QString &name, const QString &text) {
        auto *r = new QRadioButton(text, parent);
        r->setObjectName(name);
        return r;
    };

    ZOVFrameVorschau = frame(this, QStringLiteral("ZOVFrameVorschau"), QStringLiteral("Vorschau"));
    wp = new QLabel(ZOVFrameVorschau->contentWidget());
    wp->setObjectName(QStringLiteral("wp"));
    wp->setAlignment(Qt::AlignCenter);
    wp->setMinimumSize(1, 1);
    auto *previewLayout = new QVBoxLayout(ZOVFrameVorschau->contentWidget());
    previewLayout->setContentsMargins(0, 0, 0, 0);
    previewLayout->addWidget(wp);
    // Through this filter a resize of the label redraws the picture at the new size.
    wp->installEventFilter(this);
    PictureStatus = new QWidget(ZOVFrameVorschau);
    PictureStatus->setObjectName(QStringLiteral("PictureStatus"));
    PictureStatus->setAutoFillBackground(true);
    LabelStatus = new QLabel(QStringLiteral("Status..."), PictureStatus);
    LabelStatus->setObjectName(QStringLiteral("LabelStatus"));
    LabelStatus->setAlignment(Qt::AlignCenter);
    // The status panel covers the preview only while a step runs or a picture cannot be shown.
    PictureStatus->hide();

    PictureOption = new QWidget(this);
    PictureOption->setObjectName(QStringLiteral("PictureOption"));
    PictureOption->resize(kColumnWidth, px(9375));

    ZOVFrameRotate = frame(PictureOption, QStringLiteral("ZOVFrameRotate"), QStringLiteral("Bild drehen (gegen UZS)"));
    place(ZOVFrameRotate, 0, 0, 3495, 795);
    QWidget *c = ZOVFrameRotate->contentWidget();
    Option0 = radio(c, QStringLiteral("Option0"), QStringLiteral("0°"));
    Option90 = radio(c, QStringLiteral("Option90"), QStringLiteral("90°"));
    Option180 = radio(c, QStringLiteral("Option180"), QStringLiteral("180°"));
    Option270 = radio(c, QStringLiteral("Option270"), QStringLiteral("270°"));
    int left = 120;
    // Four buttons side by side, 840 twips apart: their left edges are at 120, 960, 1800 and 2640.
    for (QRadioButton *r : {Option0, Option90, Option180, Option270}) {
        place(r, left, 60, 735, 315);
        left += 840;
    }
    Option0->setChecked(true);

    ZOVFrameSize = frame(PictureOption, QStringLiteral("ZOVFrameSize"), QStringLiteral("Bildgröße"));
    place(ZOVFrameSize, 0, 840, 3495, 1575);
    c = ZOVFrameSize->contentWidget();
    auto *labelW = new QLabel(QStringLiteral("Breite in Pixel:"), c);
    labelW->setObjectName(QStringLiteral("LabelWidth"));
    place(labelW, 120, 90, 1215, 255);
    TextW = new QLineEdit(QStringLiteral("640"), c);
    TextW->setObjectName(QStringLiteral("TextW"));
    place(TextW, 1440, 60, 1035, 315);
    labelW->setBuddy(TextW);
    auto *labelH = new QLabel(QStringLiteral("Höhe in Pixel:"), c);
    labelH->setObjectName(QStringLiteral("LabelHeight"));
    place(labelH, 120, 450, 1215, 255);
    TextH = new QLineEdit(QStringLiteral("480"), c);
    TextH->setObjectName(QStringLiteral("TextH"));
    place(TextH, 1440, 420, 1035, 315);
    labelH->setBuddy(TextH);
    // Digits only, also for pasted text.
    for (QLineEdit *e : {TextW, TextH}) {
        // Up to six digits, checked on paste as well. An empty box is allowed while typing, and
        // applySettings refuses a value not above 0.
        e->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]{0,6}")), e));
        // Each change runs the ratio logic for the box that was typed in.
        connect(e, &QLineEdit::textChanged, this, [this, e] { sizeChanged(e == TextW); });
    }
    CheckRelation = new QCheckBox(QStringLiteral("Größenverhältnis beibehalten"), c);
    CheckRelation->setObjectName(QStringLiteral("CheckRelation"));
    place(CheckRelation, 120, 780, 3255, 375);
    CheckRelation->setChecked(true);
    // Turning the ratio on recomputes the height from the width; turning it off leaves both boxes
    // as they are.
    connect(CheckRelation, &QCheckBox::toggled, this, [this](bool on) {
        if (on)
            sizeChanged(true);
    });

    ZOVFrameSharp = frame(PictureOption, QStringLiteral("ZOVFrameSharp"), QStringLiteral("Bildschärfe"));
    place(ZOVFrameSharp, 0, 2460, 3495, 1155);
    c = ZOVFrameSharp->contentWidget();
    OptionNo = radio(c, QStringLiteral("OptionNo"), QStringLiteral("Nicht ändern"));
    OptionSharpen = radio(c, QStringLiteral("OptionSharpen"), QStringLiteral("Schärfen"));
    OptionSoften = radio(c, QStringLiteral("OptionSoften"), QStringLiteral("Weichzeichnen"));
    place(OptionNo, 120, 60, 1575, 315);
    place(OptionSharpen, 120, 420, 1575, 315);
    place(OptionSoften, 1800, 420, 1575, 315);
    OptionNo->setChecked(true);

    auto slider = [&](const QString &frameName, const QString &caption, int top, const QString &name) {
        ZOVFrame *f = frame(PictureOption, frameName, caption);
        place(f, 0, top, 3495, 915);
        auto *s = new QSlider(Qt::Horizontal, f->contentWidget());
        s->setObjectName(name);
        // The slider value, from -200 to 200, goes as lightness or contrast into the settings
        // without conversion.
        s->setRange(-200, 200);
        s->setValue(0);
        s->setAccessibleName(caption);
        place(s, 0, 0, 3465, 540);
        connect(s, &QSlider::valueChanged, this,
                [f, caption](int v) { f->setCaption(QStringLiteral("%1 (%2)").arg(caption).arg(v)); });
        return std::pair{f, s};
    };
    std::tie(ZOVFrameLightness, SliderLightness) =
        slider(QStringLiteral("ZOVFrameLightness"), QStringLiteral("Helligkeit"), 3660, QStringLiteral("SliderLightness"));
    std::tie(ZOVFrameContrast, SliderContrast) =
        slider(QStringLiteral("ZOVFrameContrast"), QStringLiteral("Kontrast"), 4620, QStringLiteral("SliderContrast"));

    ZOVFrameFileName = frame(PictureOption, QStringLiteral("ZOVFrameFileName"), QStringLiteral("Dateiname"));
    place(ZOVFrameFileName, 0, 5580, 3495, 2475);
    c = ZOVFrameFileName->contentWidget();
    // The long texts of this frame fit its fixed width in a slightly smaller font.
    QFont small = c->font();
    // 0.85 of the inherited point size.
    small.setPointSizeF(small.pointSizeF() * 0.85);
    c->setFont(small);
    CheckFileName = new QCheckBox(QStringLiteral("Originaldatei überschreiben (nur bei jpeg)"), c);
    CheckFileName->setObjectName(QStringLiteral("CheckFileName"));
    place(CheckFileName, 120, 60, 3255, 315);
    auto infoBox = [&](const QString &name, const QString &title, const QString &text, int top, int height,
                       int labelHeight) {
        auto *box = new QGroupBox(title, c);
        box->setObjectName(name);
        place(box, 60, top, 3315, height);
        auto *label = new QLabel(text, box);
        // mid(5) drops "Frame": "FrameInfo" gives "LabelInfo" and "FrameWarnung" gives
        // "LabelWarnung".
        label->setObjectName(QStringLiteral("Label") + name.mid(5));
        label->setWordWrap(true);
        label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
        place(label, 90, 210, 3165, labelHeight + 60);
    };
    infoBox(QStringLiteral("FrameInfo"), QStringLiteral("Info"),
            QStringLiteral("Wenn die Originaldatei nicht überschrieben werden soll, wird an dem Dateinamen der "
                           "Originaldatei \"Breite x Höhe\" angehängt."),
            360, 915, 615);
    infoBox(QStringLiteral("FrameWarnung"), QStringLiteral("Warnung"),
            QStringLiteral("Gleichnamige Dateien werden immer überschrieben!"), 1320, 735, 435);

    auto button = [&](const QString &name, const QString &text, int l, int t, int w, void (Form_Bildbearbeitung::*slot)()) {
        auto *b = new QPushButton(text, PictureOption);
        b->setObjectName(name);
        place(b, l, t, w, 375);
        connect(b, &QPushButton::clicked, this, slot);
    };
    button(QStringLiteral("CmdRefresh"), QStringLiteral("Aktualisieren"), 0, 8160, 1755, &Form_Bildbearbeitung::cmdRefresh);
    button(QStringLiteral("CmdBack"), QStringLiteral("Zurücksetzen"), 1800, 8160, 1695, &Form_Bildbearbeitung::cmdResetAll);
    button(QStringLiteral("CmdSave"), QStringLiteral("Speichern"), 0, 8580, 1755, &Form_Bildbearbeitung::cmdSave);
    button(QStringLiteral("CmdSaveAll"), QStringLiteral("Alle speichern"), 1800, 8580, 1695, &Form_Bildbearbeitung::cmdSaveAll);
    button(QStringLiteral("CmdJump"), QStringLiteral("Überspringen"), 0, 9000, 1755, &Form_Bildbearbeitung::cmdNext);
    button(QStringLiteral("CmdCancel"), QStringLiteral("Abbrechen"), 1800, 9000, 1695, &Form_Bildbearbeitung::cmdCancel);
}

// ----- layout --------------------------------------------------------------------------

bool Form_Bildbearbeitung::eventFilter(QObject *watched, QEvent *event)
{
    // The base class still sees every event; the filter only adds the redraw.
    if (watched == wp && event->type() == QEvent::Resize)
        showPicture();
    return QDialog::eventFilter(watched, event);
}

void Form_Bildbearbeitung::resizeEvent(QResizeEvent *event)
{
    QDialog::resizeEvent(event);
    layoutWindow();
}

void Form_Bildbearbeitung::layoutWindow()
{
    // The settings column sits at the right edge with a 4-pixel margin, and the preview frame
    // fills the rest.
    const int columnLeft = width() - kColumnWidth - 4;
    const int frameW = width() - kColumnWidth - 12;
    const int frameH = height() - 8;
    // A window narrower than the column would give negative geometry, so layout waits until it is
    // larger.
    if (columnLeft < 0 || frameW < 0 || frameH < 0)
        return;
    // Only the column's x follows the window; a y already set is kept, otherwise 4.
    PictureOption->move(columnLeft, PictureOption->y() > 0 ? PictureOption->y() : 4);
    ZOVFrameVorschau->setGeometry(4, 4, frameW, frameH);
    const int innerH = ZOVFrameVorschau->InnerHeight();
    // 34 pixels hold the counter and a step; the reason a picture is refused takes a third line.
    const int statusH = std::max(34, LabelStatus->sizeHint().height() + 4);
    // Centred vertically: with an inner height of 400 and statusH 34, the panel's top is
    // InnerTop() + 183.
    PictureStatus->setGeometry(1, ZOVFrameVorschau->InnerTop() + (innerH - statusH) / 2, ZOVFrameVorschau->InnerWidth(),
                               statusH);
    LabelStatus->setGeometry(0, 0, PictureStatus->width(), statusH);
    showPicture();
}

void Form_Bildbearbeitung::showPicture()
{
    const QImage &img = m_session.image();
    if (img.isNull() || m_session.LoadFailed) {
        wp->clear();
        return;
    }
    const QSize box = wp->size();
    // Pictures are only ever shrunk. A smaller picture shows at full size, and a 2000x1000 picture
    // in a 500x400 label shows at 500x250.
    QSize shown = img.size();
    if (shown.width() > box.width() || shown.height() > box.height())
        shown.scale(box, Qt::KeepAspectRatio);
    // A picture that fits is shown without a scaled copy.
    wp->setPixmap(QPixmap::fromImage(shown == img.size() ? img : img.scaled(shown, Qt::KeepAspectRatio,
                                                                             Qt::SmoothTransformation)));
}

// ----- processing steps ----------------------------------------------------------------

void Form_Bildbearbeitung::showStatusPanel(bool on)
{
    // The picture and the status panel are never visible together.
    wp->setVisible(!on);
    PictureStatus->setVisible(on);
    if (on)
        PictureStatus->raise();
}

void Form_Bildbearbeitung::setStatus(const QString &step)
{
    // The counter goes on the first line and the step on the second.
    LabelStatus->setText(m_session.counter() + QStringLiteral("\r\n") + step);
    // Only so that the status panel repaints; commands arriving meanwhile are ignored.
    QCoreApplication::processEvents();
}

void Form_Bildbearbeitung::loadCurrentImage()
{
    setWindowTitle(QStringLiteral("Bild anpassen [%1]").arg(m_session.currentPath()));
    // Remembered so that a panel left up by a failed picture is hidden once a picture loads,
    // except in a save-all run, where it stays up.
    const bool wasFailed = m_session.LoadFailed;
    if (!m_session.LoadCurrentImage()) {
        failureDisplay();
        return;
    }
    ZOVFrameVorschau->setCaption(QStringLiteral("%1  |  Originalbreite: %2  |  Originalhöhe: %3")
                                     .arg(m_session.counter())
                                     .arg(m_session.imageSize().width())
                                     .arg(m_session.imageSize().height()));
    if (wasFailed && !m_session.SaveAllRunning)
        showStatusPanel(false);
    showPicture();
}

void Form_Bildbearbeitung::failureDisplay()
{
    showStatusPanel(true);
    QString text = m_session.counter() + QStringLiteral("\r\nDie ausgewählte Datei kann nicht angezeigt werden!");
    if (m_session.refusedSize().isValid())
        text += QStringLiteral("\r\n") + Bilddatei::zuGrossText(m_session.refusedSize());
    LabelStatus->setText(text);
    // The extra line naming a refused size makes the label taller, and layoutWindow sizes the
    // panel from its size hint.
    layoutWindow();
    ZOVFrameVorschau->setCaption(m_session.counter() + QStringLiteral("  |  Datei kann nicht angezeigt werden!"));
}

void Form_Bildbearbeitung::readWorkingSize()
{
    // Unlike createWorkingCopy, this leaves the size boxes alone, so the sizes typed for one
    // picture carry over to the next.
    m_session.ReadWorkingSize();
}

void Form_Bildbearbeitung::createWorkingCopy()
{
    if (m_session.LoadFailed)
        return;
    // The boxes then show the master's own size.
    m_session.ReadWorkingSize();
    TextW->setText(QString::number(m_session.WorkingWidth));
    TextH->setText(QString::number(m_session.WorkingHeight));
}

int Form_Bildbearbeitung::angle() const
{
    if (Option0->isChecked())
        return 0;
    if (Option90->isChecked())
        return 90;
    if (Option180->isChecked())
        return 180;
    if (Option270->isChecked())
        return 270;
    // With no button checked the angle counts as 0.
    return 0;
}

bool Form_Bildbearbeitung::applySettings()
{
    if (m_session.LoadFailed)
        return false;
    BildSession::Settings s;
    s.angle = angle();
    s.width = Numbers::toInt(TextW->text());
    s.height = Numbers::toInt(TextH->text());
    // Nothing changes and no step panel appears when a box is empty or zero.
    if (s.width <= 0 || s.height <= 0) {
        MessageService::information(this, QStringLiteral("Bildgröße"),
                                    QStringLiteral("Bitte geben Sie für Breite und Höhe Werte über 0 ein."));
        return false;
    }
    s.keepRatio = CheckRelation->isChecked();
    s.schaerfe = OptionSharpen->isChecked()   ? BildSession::Schaerfe::Schaerfen
                 : OptionSoften->isChecked() ? BildSession::Schaerfe::Weichzeichnen
                                              : BildSession::Schaerfe::Keine;
    s.lightness = SliderLightness->value();
    s.contrast = SliderContrast->value();
    setCursor(Qt::WaitCursor);
    showStatusPanel(true);
    // Each step the session reports repaints the status panel through setStatus.
    const BildSession::Applied r = m_session.ApplySettings(s, [this](const QString &t) { setStatus(t); });
    // The width box leads: the height that followed the ratio goes into its box.
    m_sizeBoxLock = true;
    // Only texts that differ are written, and the lock keeps these writes from rerunning the ratio
    // logic.
    if (QString::number(r.width) != TextW->text())
        TextW->setText(QString::number(r.width));
    if (QString::number(r.height) != TextH->text())
        TextH->setText(QString::number(r.height));
    m_sizeBoxLock = false;
    // In a save-all run the panel and wait cursor stay until the run ends.
    if (!m_session.SaveAllRunning) {
        showStatusPanel(false);
        unsetCursor();
    }
    showPicture();
    // The size message would stop a save-all run at every picture, so it is shown only outside
    // one.
    if (r.limited && !m_session.SaveAllRunning)
        tellSizeLimit();
    // r.ran is false only when the session has no master to work from.
    return r.ran;
}

bool Form_Bildbearbeitung::saveImage(QString *failed)
{
    QString saved, error;
    // `saved` holds the target name even when writing fails, and that name is what the error
    // messages show.
    if (m_session.SaveImage(CheckFileName->isChecked(), &saved, &error))
        return true;
    if (failed)
        *failed = saved;
    return false;
}

// ----- size boxes ----------------------------------------------------------------------

void Form_Bildbearbeitung::sizeChanged(bool widthBox)
{
    // Set while the code itself writes into a box, so only typing runs the logic below.
    if (m_sizeBoxLock)
        return;
    QLineEdit *box = widthBox ? TextW : TextH;
    QLineEdit *other = widthBox ? TextH : TextW;
    int value = Numbers::toInt(box->text());
    bool told = false;
    // The cursor goes to the end so that typing goes on after the rewritten text.
    auto write = [this](QLineEdit *e, int v) {
        m_sizeBoxLock = true;
        e->setText(QString::number(v));
        e->setCursorPosition(int(e->text().size()));
        m_sizeBoxLock = false;
    };
    // Typing 4000 is cut to kMaxSize at once, and the message appears only once for that change.
    if (value > Bildbearbeitung::kMaxSize) {
        tellSizeLimit();
        told = true;
        value = Bildbearbeitung::kMaxSize;
        write(box, value);
    }
    if (!CheckRelation->isChecked())
        return;
    // For the height box the ratios are passed swapped, so the width follows the height.
    const Bildbearbeitung::Seiten sides = widthBox ? Bildbearbeitung::keepRatio(value, m_session.RatioHW, m_session.RatioWH)
                                                   : Bildbearbeitung::keepRatio(value, m_session.RatioWH, m_session.RatioHW);
    // A side that would pass 3000 is cut to 3000 and the typed one follows, so the picture
    // keeps its shape.
    if (sides.limited) {
        if (!told)
            tellSizeLimit();
        write(box, sides.leading);
    }
    // With the lock set, writing the other box does not call sizeChanged for it in turn.
    write(other, sides.other);
}

void Form_Bildbearbeitung::tellSizeLimit()
{
    MessageService::information(this, QStringLiteral("Bildgröße"),
                                QStringLiteral("Bitte verwenden Sie für Breite und Höhe keine Werte über 3000 Pixel."));
}

// ----- commands ------------------------------------------------------------------------

void Form_Bildbearbeitung::whenIdle(const std::function<void()> &step)
{
    // A command clicked while another one lets events through is ignored.
    if (m_busy)
        return;
    // The flag is cleared only after the step returns, so a step that lets events through still
    // blocks other commands.
    m_busy = true;
    step();
    m_busy = false;
}

void Form_Bildbearbeitung::cmdRefresh()
{
    whenIdle([this] { applySettings(); });
}

bool Form_Bildbearbeitung::reloadAtOwnSize()
{
    setCursor(Qt::WaitCursor);
    showStatusPanel(true);
    setStatus(QStringLiteral("Vorschau vorbereiten..."));
    // For the same picture the session reuses its master, so a reset does not decode the file
    // again.
    loadCurrentImage();
    if (m_session.LoadFailed)
        return false;
    createWorkingCopy();
    // Setting this after the boxes are filled means a checkbox that was off recomputes the height
    // through its toggled handler.
    CheckRelation->setChecked(true);
    return true;
}

void Form_Bildbearbeitung::cmdResetAll()
{
    whenIdle([this] {
        Option0->setChecked(true);
        if (reloadAtOwnSize()) {
            OptionNo->setChecked(true);
            SliderLightness->setValue(0);
            SliderContrast->setValue(0);
            CheckFileName->setChecked(false);
            // The panel is hidden only on success; a failed load leaves the failure text up.
            showStatusPanel(false);
        }
        unsetCursor();
    });
}

void Form_Bildbearbeitung::cmdResetSize()
{
    whenIdle([this] {
        if (reloadAtOwnSize()) {
            showStatusPanel(false);
            // Only the size is reset; rotation, sharpness and tones are applied again to the
            // reloaded picture.
            applySettings();
        }
        unsetCursor();
    });
}

void Form_Bildbearbeitung::next()
{
    // Past the last picture the dialog closes.
    if (m_session.CurrentIndex >= m_session.LastIndex) {
        finish();
        return;
    }
    ++m_session.CurrentIndex;
    loadCurrentImage();
    if (!m_session.LoadFailed) {
        // readWorkingSize, not createWorkingCopy, so the next picture gets the sizes in the boxes.
        readWorkingSize();
        applySettings();
    }
}

void Form_Bildbearbeitung::cmdNext()
{
    whenIdle([this] { next(); });
}

void Form_Bildbearbeitung::cmdSave()
{
    whenIdle([this] {
        if (!m_session.LoadFailed) {
            // When the settings are refused, the dialog stays on this picture.
            if (!applySettings())
                return;
            QString failed;
            if (!saveImage(&failed)) {
                MessageService::critical(this, kTitle,
                                         QStringLiteral("Die Datei '%1' konnte nicht gespeichert werden.").arg(failed));
                return;
            }
        }
        // A picture that cannot be shown is skipped without saving.
        next();
    });
}

void Form_Bildbearbeitung::cmdSaveAll()
{
    // When whenIdle skipped the run, `ran` stays false and the dialog stays open.
    bool ran = false;
    whenIdle([this, &ran] {
        ran = true;
        m_stopSaveAll = false;
        m_session.SaveAllRunning = true;
        setCursor(Qt::WaitCursor);
        QStringList failures;
        // Every picture gets the sizes the boxes had at the start: a tall picture whose
        // height had to be cut to 3000 does not make the following ones narrower.
        const QString width = TextW->text();
        const QString height = TextH->text();
        // The run starts at the current picture, not the first, and stops at the end or after
        // Abbrechen.
        while (m_session.CurrentIndex <= m_session.LastIndex && !m_stopSaveAll) {
            loadCurrentImage();
            if (!m_session.LoadFailed) {
                readWorkingSize();
                // The boxes are refilled under the lock, so no ratio logic or message runs for
                // them.
                m_sizeBoxLock = true;
                TextW->setText(width);
                TextH->setText(height);
                m_sizeBoxLock = false;
                QString failed;
                // A picture whose settings are refused is skipped and not listed as a failure.
                if (applySettings() && !saveImage(&failed))
                    failures << failed;
            }
            // The index moves on even after a failure, so one bad file does not end the run.
            ++m_session.CurrentIndex;
        }
        unsetCursor();
        if (!failures.isEmpty())
            MessageService::critical(this, kTitle,
                                     QStringLiteral("Folgende Dateien konnten nicht gespeichert werden:\r\n%1")
                                         .arg(failures.join(QStringLiteral("\r\n"))));
        m_session.SaveAllRunning = false;
    });
    // finish runs after whenIdle has cleared m_busy.
    if (ran)
        finish();
}

void Form_Bildbearbeitung::cmdCancel()
{
    // While busy, the dialog never closes here; only the save-all loop is told to stop.
    if (m_busy) {
        // During "Alle speichern" the run stops after the current picture; other steps
        // finish first.
        if (m_session.SaveAllRunning)
            m_stopSaveAll = true;
        return;
    }
    finish();
}

void Form_Bildbearbeitung::finish()
{
    // Calls the base class directly, because reject is overridden to go through cmdCancel.
    QDialog::reject();
}

void Form_Bildbearbeitung::reject()
{
    // Escape and similar requests thus honour m_busy instead of closing mid-step.
    cmdCancel();
}

void Form_Bildbearbeitung::closeEvent(QCloseEvent *event)
{
    // Closing the window follows the same rule as Abbrechen: ignored while busy, and a save-all
    // run is asked to stop.
    if (m_busy) {
        if (m_session.SaveAllRunning)
            m_stopSaveAll = true;
        event->ignore();
        return;
    }
    QDialog::closeEvent(event);
}

void Form_Bildbearbeitung::frameButton(const QString &frame, const QString &key)
{
    if (m_busy)
        return;
    const bool back = key == QLatin1String("Back");
    const bool refresh = key == QLatin1String("Refresh");
    // Any key other than Back or Refresh is ignored.
    if (!back && !refresh)
        return;
    // The file-name frame only resets its checkbox and never refreshes, since the picture does not
    // depend on it.
    if (frame == QLatin1String("ZOVFrameFileName")) {
        if (back)
            CheckFileName->setChecked(false);
        return;
    }
    if (back) {
        if (frame == QLatin1String("ZOVFrameVorschau")) {
            cmdResetAll();
            return;
        }
        if (frame == QLatin1String("ZOVFrameSize")) {
            cmdResetSize();
            return;
        }
        // The remaining frames reset their own setting on Back and then refresh like Refresh does.
        if (frame == QLatin1String("ZOVFrameRotate"))
            Option0->setChecked(true);
        else if (frame == QLatin1String("ZOVFrameSharp"))
            OptionNo->setChecked(true);
        else if (frame == QLatin1String("ZOVFrameLightness"))
            SliderLightness->setValue(0);
        else if (frame == QLatin1String("ZOVFrameContrast"))
            SliderContrast->setValue(0);
    }
    cmdRefresh();
}

} // namespace vcm
