#pragma once

#include <QImage>
#include <QString>
#include <QStringList>

#include <functional>

namespace vcm {

// The image editor's processing: the pictures handed over, the current one, its master
// picture (decoded once per picture) and the working copy (master after rotation and
// scaling). Both live in memory. Sharpness, lightness and contrast are applied on top of
// the working copy and never stored in it, so they never add up.
class BildSession
{
public:
    enum class Schaerfe { Keine, Schaerfen, Weichzeichnen };

    struct Settings
    {
        int angle = 0; // 0, 90, 180, 270, counter-clockwise
        int width = 0;
        int height = 0;
        bool keepRatio = true;
        Schaerfe schaerfe = Schaerfe::Keine;
        int lightness = 0;
        int contrast = 0;
    };

    explicit BildSession(QStringList files);

    const QStringList &files() const { return m_files; }
    int CurrentIndex = 0;
    int LastIndex = -1;
    bool LoadFailed = false;
    bool SaveAllRunning = false;
    float RatioHW = 1.0f;
    float RatioWH = 1.0f;
    int WorkingAngle = 0;
    int WorkingWidth = 0;
    int WorkingHeight = 0;

    QString currentPath() const;
    // "Bild n von m".
    QString counter() const;

    // Makes the current picture's master the picture shown (decoding the file only when
    // the picture changed). False when it cannot be shown (LoadFailed is then set).
    bool LoadCurrentImage();
    // The size the current picture's file declares when it was refused as too big
    // (Bilddatei::kMaxPixels); invalid otherwise.
    QSize refusedSize() const { return m_refusedSize; }
    void CalculateRatios();
    // The working copy becomes the plain master (no rotation, its own size).
    void ReadWorkingSize();

    // The picture the preview shows and SaveImage writes.
    const QImage &image() const { return m_image; }
    QSize imageSize() const { return m_image.size(); }

    struct Applied
    {
        bool ran = false;
        int width = 0;
        int height = 0;
        bool limited = false; // the height that followed the width passed 3000: both were cut
    };
    // The preview pipeline. Rotation and size start from the master and are kept in the
    // working copy; with keepRatio the height follows the width at the turned picture's
    // ratio (where it would pass 3000 the width is cut with it, Bildbearbeitung::keepRatio). `status` receives the step texts ("Bild drehen..." ...).
    Applied ApplySettings(const Settings &s, const std::function<void(const QString &)> &status = {});

    // Writes the shown picture as JPEG next to the original; the written path in `saved`.
    bool SaveImage(bool overwrite, QString *saved = nullptr, QString *error = nullptr);

    // Number of times an original file was decoded (the master is made once per picture).
    int decodeCount() const { return m_decodes; }

private:
    QStringList m_files;
    int m_masterIndex = -1;
    QSize m_refusedSize;
    QImage m_master;
    QImage m_working;
    QImage m_image;
    int m_decodes = 0;
};

} // namespace vcm
