/*
 * Holds the image editor's list of files and turns the current file into three images: the decoded
 * master, the working copy (rotated and scaled), and the shown image with sharpness and tones laid
 * over it. LoadCurrentImage decodes only when CurrentIndex differs from the index the master was
 * made for. ReadWorkingSize resets the working copy to the master. ApplySettings reuses the
 * working copy when angle and size match the last run, and otherwise rebuilds it from the master.
 * SaveImage writes whatever m_image holds, so ApplySettings must run first for the settings to
 * reach the file.
 */
#include "shell/filemanager/BildSession.h"

#include "common/Bilddatei.h"
#include "shell/filemanager/BildOperationen.h"


namespace vcm {

BildSession::BildSession(QStringList files) : m_files(std::move(files))
{
    // The int cast keeps the subtraction signed: an empty list gives -1, and counter() then reads
    // "Bild 1 von 0".
    LastIndex = int(m_files.size()) - 1;
}

QString BildSession::currentPath() const
{
    // An index outside the list gives an empty path instead of an out-of-range access.
    return CurrentIndex >= 0 && CurrentIndex < m_files.size() ? m_files[CurrentIndex] : QString();
}

QString BildSession::counter() const
{
    return QStringLiteral("Bild %1 von %2").arg(CurrentIndex + 1).arg(LastIndex + 1);
}

bool BildSession::LoadCurrentImage()
{
    // A matching index means the master already belongs to this picture. A failed decode leaves
    // m_masterIndex at -1, so the next call reads the file again and counts another decode.
    if (m_masterIndex != CurrentIndex) {
        // The previous picture goes before the next one is decoded: two photographs of
        // 100 megapixels are never held at once.
        m_image = QImage();
        m_working = QImage();
        m_master = QImage();
        m_masterIndex = -1;
        ++m_decodes;
        Bilddatei::Gelesen read = Bilddatei::leseBild(currentPath());
        // Kept only for a refused file, so the dialog can name the size the file declares.
        m_refusedSize = read.zuGross ? read.size : QSize();
        if (!read.image.isNull() && read.image.width() > 0 && read.image.height() > 0) {
            m_master = Bildbearbeitung::toWorkingFormat(read.image);
            // Drops this reference to the decoded original before the master is kept.
            read.image = QImage();
            m_masterIndex = CurrentIndex;
        }
    }
    if (m_master.isNull()) {
        LoadFailed = true;
        return false;
    }
    // The shown image starts as the untouched master until ApplySettings replaces it.
    m_image = m_master;
    CalculateRatios();
    LoadFailed = false;
    return true;
}

void BildSession::CalculateRatios()
{
    // A zero side would divide by zero, so the previous ratios are kept.
    if (m_image.width() <= 0 || m_image.height() <= 0)
        return;
    RatioHW = float(double(m_image.height()) / double(m_image.width()));
    RatioWH = float(double(m_image.width()) / double(m_image.height()));
}

void BildSession::ReadWorkingSize()
{
    if (LoadFailed)
        return;
    m_working = m_master;
    // Angle 0 and the master's own size describe m_working exactly, so a later ApplySettings with
    // those values reuses it without scaling.
    WorkingAngle = 0;
    WorkingWidth = m_master.width();
    WorkingHeight = m_master.height();
}

BildSession::Applied BildSession::ApplySettings(const Settings &s, const std::function<void(const QString &)> &status)
{
    Applied r;
    if (LoadFailed || m_master.isNull())
        return r;
    auto say = [&](const char *text) {
        if (status)
            status(QString::fromUtf8(text));
    };
    int w = s.width;
    int h = s.height;
    // Same angle and size as the working copy: only the filters below run again, on a copy of it,
    // so sharpening or tones never stack up.
    if (s.angle == WorkingAngle && w == WorkingWidth && h == WorkingHeight && !m_working.isNull()) {
        m_image = m_working;
    } else {
        say("Vorschau vorbereiten...");
        const bool quarter = s.angle == 90 || s.angle == 270;
        if (s.angle != 0)
            say("Bild drehen...");
        // The ratio of the turned picture.
        const QSize turned = quarter ? m_master.size().transposed() : m_master.size();
        RatioHW = float(double(turned.height()) / double(turned.width()));
        RatioWH = float(double(turned.width()) / double(turned.height()));
        // A width above the limit skips the ratio step and is cut by the clamp below, with the
        // height left as given.
        if (s.keepRatio && w <= Bildbearbeitung::kMaxSize) {
            const Bildbearbeitung::Seiten sides = Bildbearbeitung::keepRatio(w, RatioHW, RatioWH);
            w = sides.leading;
            h = sides.other;
            r.limited = sides.limited;
        }
        w = std::clamp(w, 1, Bildbearbeitung::kMaxSize);
        h = std::clamp(h, 1, Bildbearbeitung::kMaxSize);
        say("Bildgröße anpassen...");
        // Scaling first and turning the scaled picture gives the same picture with less work.
        m_image = Bildbearbeitung::resize(m_master, quarter ? h : w, quarter ? w : h);
        m_image = Bildbearbeitung::rotateCcw(m_image, s.angle);
        m_working = m_image;
    }
    if (s.schaerfe == Schaerfe::Schaerfen)
        m_image = Bildbearbeitung::sharpen(m_image);
    else if (s.schaerfe == Schaerfe::Weichzeichnen)
        m_image = Bildbearbeitung::soften(m_image);
    if (s.lightness != 0 || s.contrast != 0)
        m_image = Bildbearbeitung::tones(m_image, s.lightness, s.contrast);
    // These values let the next call with the same settings reuse m_working.
    WorkingAngle = s.angle;
    WorkingWidth = w;
    WorkingHeight = h;
    r.ran = true;
    r.width = w;
    r.height = h;
    return r;
}

bool BildSession::SaveImage(bool overwrite, QString *saved, QString *error)
{
    if (LoadFailed || m_image.isNull())
        return true; // nothing to save for a picture that cannot be shown
    // The name is derived from the original's path and the size of the picture actually written.
    const QString name = Bildbearbeitung::saveName(currentPath(), overwrite, m_image.width(), m_image.height());
    if (saved)
        *saved = name;
    return Bildbearbeitung::saveJpeg(m_image, name, error);
}

} // namespace vcm
