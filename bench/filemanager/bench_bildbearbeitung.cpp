// The image editor beside ImageMagick's `convert`, the same work on both sides and in the
// same order, on one 4000 x 3000 JPEG: open the picture, scale it to 2667 x 2000, turn it by
// 90 degrees counter-clockwise (2000 x 2667), sharpen it once with the editor's 3 x 3 kernel,
// lightness 20 and contrast 20, save it as a JPEG of quality 80.
//   editor, window:     the image editor opened on the picture, the settings made, "Speichern"
//                       clicked; timed are the opening and the click up to the closed window,
//                       what the user waits for (setting the controls is not timed).
//   editor, in-process: the same steps through BildSession, without the window.
//   convert:            one process: -scale (area averaging, as the editor's scaling),
//                       -rotate -90, -morphology Convolve with the editor's kernel, -function
//                       Polynomial with the editor's tone curve, -quality 80.
// Goal: the window under 1 s and at most 2x convert's time (medians). Every run is printed.
// Run with QT_QPA_PLATFORM=offscreen (set when unset); an argument sets the runs (default 5).
#include "../RunTimes.h"
#include "shell/filemanager/BildSession.h"
#include "shell/ui/Form_Bildbearbeitung.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QImageWriter>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QThread>

#include <cmath>
#include <cstdio>
#include <cstdlib>

using namespace vcm;

namespace {

constexpr QSize kResult(2000, 2667);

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

// The file the editor writes for the picture (its name carries the saved size).
QString savedName(const QString &path)
{
    const QString size = QStringLiteral("_%1x%2.jpg").arg(kResult.width()).arg(kResult.height());
    return QString(path).replace(QLatin1String(".jpg"), size);
}

bool savedWhole(const QString &path)
{
    const QImage saved(path);
    return saved.size() == kResult;
}

double runWindow(const QString &path)
{
    QFile::remove(savedName(path));
    QElapsedTimer t;
    t.start();
    auto *ed = new Form_Bildbearbeitung({path});
    ed->show();
    QCoreApplication::processEvents();
    const qint64 opening = t.elapsed();
    // The user's settings, not timed.
    ed->findChild<QRadioButton *>(QStringLiteral("Option90"))->setChecked(true);
    ed->findChild<QLineEdit *>(QStringLiteral("TextW"))->setText(QStringLiteral("2000"));
    ed->findChild<QRadioButton *>(QStringLiteral("OptionSharpen"))->setChecked(true);
    ed->findChild<QSlider *>(QStringLiteral("SliderLightness"))->setValue(20);
    ed->findChild<QSlider *>(QStringLiteral("SliderContrast"))->setValue(20);
    QCoreApplication::processEvents();
    t.restart();
    ed->findChild<QPushButton *>(QStringLiteral("CmdSave"))->click(); // saves, then closes (last picture)
    QCoreApplication::processEvents();
    const qint64 saving = t.elapsed();
    const bool closed = !ed->isVisible();
    delete ed;
    return closed && savedWhole(savedName(path)) ? (opening + saving) / 1000.0 : -1;
}

BildSession::Settings settings()
{
    BildSession::Settings st;
    st.angle = 90;
    st.width = 2000;
    st.height = 3000;
    st.keepRatio = true;
    st.schaerfe = BildSession::Schaerfe::Schaerfen;
    st.lightness = 20;
    st.contrast = 20;
    return st;
}

double runInProcess(const QString &path, QImage *result = nullptr)
{
    QFile::remove(savedName(path));
    QElapsedTimer t;
    t.start();
    BildSession s({path});
    if (!s.LoadCurrentImage())
        return -1;
    s.ReadWorkingSize();
    const auto r = s.ApplySettings(settings());
    if (!r.ran || s.image().size() != kResult || !s.SaveImage(false))
        return -1;
    const double seconds = t.elapsed() / 1000.0;
    if (result)
        *result = s.image();
    return savedWhole(savedName(path)) ? seconds : -1;
}

// The editor's steps: scaling before turning (the editor scales the unturned picture to the
// turned target's sides), its sharpening kernel, and its tone curve for lightness 20 and
// contrast 20: t(v) = 1.2 (min(v + 13, 255) - 128) + 128 = 1.2 v - 10, clamped to 0..255.
// `jpeg`: with the editor's JPEG options (not for a lossless copy).
QStringList convertArgs(const QString &in, const QString &out, bool oneThread, bool jpeg)
{
    QStringList a;
    if (oneThread)
        a << "-limit" << "thread" << "1";
    a << in << "-scale" << "2667x2000!" << "-rotate" << "-90" << "-morphology" << "Convolve"
      << "3x3: 0,-1,0 -1,5,-1 0,-1,0" << "-function" << "Polynomial" << QString::number(1.2) + ","
      + QString::number(-10.0 / 255.0, 'f', 7);
    if (jpeg)
        a << "-quality" << "80" << "-define" << "jpeg:optimize-coding=false" << "-sampling-factor" << "2x2,1x1,1x1";
    a << out;
    return a;
}

double runProcess(const QString &program, const QStringList &args)
{
    QElapsedTimer t;
    t.start();
    QProcess p;
    p.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    p.start(program, args);
    if (!p.waitForFinished(60000) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0)
        return -1;
    return t.elapsed() / 1000.0;
}

double runConvert(const QString &program, const QString &in, const QString &out, bool oneThread)
{
    QFile::remove(out);
    const double s = runProcess(program, convertArgs(in, out, oneThread, true));
    return s >= 0 && savedWhole(out) ? s : -1;
}

// Mean difference per channel (0..255) of two pictures of the same size.
double meanDifference(const QImage &a0, const QImage &b0)
{
    if (a0.size() != b0.size() || a0.isNull())
        return -1;
    const QImage a = a0.convertToFormat(QImage::Format_RGB32);
    const QImage b = b0.convertToFormat(QImage::Format_RGB32);
    double sum = 0;
    for (int y = 0; y < a.height(); ++y) {
        const QRgb *pa = reinterpret_cast<const QRgb *>(a.constScanLine(y));
        const QRgb *pb = reinterpret_cast<const QRgb *>(b.constScanLine(y));
        for (int x = 0; x < a.width(); ++x)
            sum += std::abs(qRed(pa[x]) - qRed(pb[x])) + std::abs(qGreen(pa[x]) - qGreen(pb[x]))
                   + std::abs(qBlue(pa[x]) - qBlue(pb[x]));
    }
    return sum / (3.0 * a.width() * a.height());
}

QString runsText(const QList<double> &v)
{
    return v.isEmpty() ? QStringLiteral("failed") : bench::timeText(v);
}

} // namespace

int main(int argc, char *argv[])
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 5;
    QTemporaryDir dir;
    const QString path = dir.filePath("gross.jpg");
    if (!makePicture(path)) {
        std::printf("cannot write the test picture\n");
        return 1;
    }
    const QString convert = QStandardPaths::findExecutable("convert");
    QString version = QStringLiteral("convert: not available (scripts/install-deps.sh bench)");
    if (!convert.isEmpty()) {
        QProcess p;
        p.start(convert, {"-version"});
        p.waitForFinished();
        version = QString::fromUtf8(p.readAllStandardOutput()).section(QLatin1Char('\n'), 0, 0);
    }
    std::printf("Bildbearbeitung 4000x3000 JPEG: open, scale to 2667x2000, turn 90 ccw, sharpen (3x3), lightness 20,\n"
                "contrast 20, save as JPEG 80; %d runs of each side in turns after one unrecorded run, median (runs)\n",
                runs);
    std::printf("%s\n", qPrintable(version));

    // The same work: the two results side by side (convert writes a lossless copy here).
    QImage editorResult;
    runInProcess(path, &editorResult);
    runWindow(path);
    double sameWork = -1;
    if (!convert.isEmpty()) {
        const QString png = dir.filePath("convert.png");
        if (runProcess(convert, convertArgs(path, png, false, false)) >= 0)
            sameWork = meanDifference(editorResult, QImage(png));
        runConvert(convert, path, dir.filePath("aus.jpg"), false);
    }

    QList<double> window, inProcess, convertAll, convertOne, start, reading;
    bool failed = false;
    for (int i = 0; i < runs; ++i) {
        const double w = runWindow(path);
        const double e = runInProcess(path);
        failed |= w < 0 || e < 0;
        if (w >= 0)
            window << w;
        if (e >= 0)
            inProcess << e;
        if (!convert.isEmpty()) {
            const double c = runConvert(convert, path, dir.filePath("aus.jpg"), false);
            const double c1 = runConvert(convert, path, dir.filePath("aus.jpg"), true);
            const double s = runProcess(convert, {"-size", "1x1", "xc:white", "null:"});
            const double r = runProcess(convert, {path, "null:"});
            if (r >= 0)
                reading << r;
            if (c >= 0)
                convertAll << c;
            if (c1 >= 0)
                convertOne << c1;
            if (s >= 0)
                start << s;
        }
    }
    std::printf("  editor, window:        %s (goal < 1 s) %s\n", qPrintable(runsText(window)),
                bench::verdict(!window.isEmpty() && bench::median(window) < 1.0));
    std::printf("  editor, in-process:    %s\n", qPrintable(runsText(inProcess)));
    if (convert.isEmpty() || convertAll.isEmpty()) {
        std::printf("  convert: %s\n", convert.isEmpty() ? "not available (scripts/install-deps.sh bench)" : "failed");
        return 1;
    }
    std::printf("  convert:               %s\n", qPrintable(runsText(convertAll)));
    std::printf("  convert, one thread:   %s\n", qPrintable(runsText(convertOne)));
    std::printf("  convert, start alone:  %s (a 1x1 picture to null:)\n", qPrintable(runsText(start)));
    std::printf("  convert, reading only: %s (the picture to null:)\n", qPrintable(runsText(reading)));
    const double ratio = bench::median(window) / bench::median(convertAll);
    std::printf("  window / convert: %.2f (goal <= 2.0) %s; window / convert on one thread: %.2f\n", ratio,
                bench::verdict(ratio <= 2.0), bench::median(window) / bench::median(convertOne));
    std::printf("  results: mean difference %.2f of 255 per channel (before the JPEG encoding)\n", sameWork);
    std::printf("  still different: convert's figure includes starting a process and ImageMagick (see \"start\n"
                "  alone\"); convert computes at 16 bits a channel and uses up to %d threads where the editor uses\n"
                "  8 bits and one thread; the editor syncs the saved file to the disk, convert does not; the\n"
                "  window's figure includes drawing its preview.\n",
                QThread::idealThreadCount());
    return failed ? 1 : 0;
}
