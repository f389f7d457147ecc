// Image editor speed against ImageMagick, side by side on one 4000 x 3000 JPEG: open the
// picture and apply rotate 90 + resize + sharpen + lightness + contrast once.
//   goal: under 1 s, and at most 2x the time of `convert` doing the same operations.
// Prints the best of three runs of each and the ratio.
#include "shell/filemanager/BildSession.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QImage>
#include <QImageWriter>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>

using namespace vcm;

namespace {

bool makePicture(const QString &path)
{
    QImage img(4000, 3000, QImage::Format_RGB32);
    for (int y = 0; y < img.height(); ++y) {
        QRgb *line = reinterpret_cast<QRgb *>(img.scanLine(y));
        for (int x = 0; x < img.width(); ++x)
            line[x] = qRgb((x / 7 + y / 5) % 256, (x * y / 97) % 256, ((x ^ y) / 3) % 256);
    }
    QImageWriter w(path, "jpeg");
    w.setQuality(90);
    return w.write(img);
}

qint64 runEditor(const QString &path)
{
    QElapsedTimer t;
    t.start();
    BildSession s({path});
    if (!s.LoadCurrentImage())
        return -1;
    s.ReadWorkingSize();
    BildSession::Settings st;
    st.angle = 90;
    st.width = 2000;
    st.height = 3000;
    st.keepRatio = true;
    st.schaerfe = BildSession::Schaerfe::Schaerfen;
    st.lightness = 20;
    st.contrast = 20;
    const auto r = s.ApplySettings(st);
    if (!r.ran || s.image().size() != QSize(2000, 2667))
        return -1;
    return t.elapsed();
}

qint64 runConvert(const QString &path)
{
    QElapsedTimer t;
    t.start();
    const int rc = QProcess::execute("convert", {path, "-rotate", "-90", "-resize", "2000x2667!", "-sharpen", "0x1",
                                                 "-brightness-contrast", "10x10", "null:"});
    return rc == 0 ? t.elapsed() : -1;
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    QTemporaryDir dir;
    const QString path = dir.filePath("gross.jpg");
    if (!makePicture(path)) {
        std::printf("cannot write the test picture\n");
        return 1;
    }
    const bool haveConvert = !QStandardPaths::findExecutable("convert").isEmpty();
    qint64 editor = -1, convert = -1;
    for (int i = 0; i < 3; ++i) {
        const qint64 e = runEditor(path);
        if (e >= 0)
            editor = editor < 0 ? e : std::min(editor, e);
        if (haveConvert) {
            const qint64 c = runConvert(path);
            if (c >= 0)
                convert = convert < 0 ? c : std::min(convert, c);
        }
    }
    std::printf("Bildbearbeitung 4000x3000: open + rotate + resize + sharpen + lightness + contrast\n");
    std::printf("  editor:  %lld ms (goal < 1000 ms) %s\n", static_cast<long long>(editor),
                editor >= 0 && editor < 1000 ? "ok" : "MISSED");
    if (convert > 0) {
        const double ratio = double(editor) / double(convert);
        std::printf("  convert: %lld ms\n  ratio:   %.2f (goal <= 2.0) %s\n", static_cast<long long>(convert), ratio,
                    ratio <= 2.0 ? "ok" : "MISSED");
    } else {
        std::printf("  convert: not available (apt-get install imagemagick)\n");
    }
    return editor >= 0 ? 0 : 1;
}
