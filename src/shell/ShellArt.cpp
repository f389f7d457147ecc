#include "shell/ShellArt.h"

#include <QBitmap>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QtMath>

namespace vcm::ShellArt {
namespace {

const QColor kBlue(0x2f, 0x4f, 0x7f);
const QColor kAccent(0xe0, 0x8a, 0x1e);

void drawTitle(QPainter &p, const QRect &r, int size)
{
    QFont f(QStringLiteral("Sans Serif"));
    f.setPixelSize(size);
    f.setBold(true);
    p.setFont(f);
    p.setPen(Qt::white);
    p.drawText(r, Qt::AlignLeft | Qt::AlignTop, QStringLiteral("Vellumora"));
    f.setBold(false);
    f.setPixelSize(size * 11 / 20);
    p.setFont(f);
    p.drawText(r.adjusted(0, size + 6, 0, 0), Qt::AlignLeft | Qt::AlignTop, QStringLiteral("Content Management"));
}

void drawLine(QPainter &p, const QRect &r, int pixelSize, const QColor &colour, const QString &text,
              int flags = Qt::AlignLeft | Qt::AlignVCenter)
{
    QFont f(QStringLiteral("Sans Serif"));
    f.setPixelSize(pixelSize);
    p.setFont(f);
    p.setPen(colour);
    p.drawText(r, flags, text);
}

QPixmap gradientCard(int w, int h)
{
    QPixmap pm(w, h);
    QPainter p(&pm);
    QLinearGradient g(0, 0, w, h);
    g.setColorAt(0, kBlue.darker(130));
    g.setColorAt(1, kBlue.lighter(140));
    p.fillRect(pm.rect(), g);
    p.setPen(QPen(QColor(255, 255, 255, 40), 1));
    for (int x = -h; x < w; x += 18)
        p.drawLine(x, h, x + h, 0);
    return pm;
}

} // namespace

QPixmap animationFrame(int number)
{
    QPixmap pm = gradientCard(592, 182);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    drawTitle(p, QRect(28, 30, 400, 120), 40);
    // Six dots, the current one lit: a simple "working" animation.
    for (int i = 1; i <= 6; ++i) {
        const bool lit = i == number;
        p.setBrush(lit ? kAccent : QColor(255, 255, 255, 90));
        p.setPen(Qt::NoPen);
        p.drawEllipse(QPoint(380 + i * 28, 150), lit ? 8 : 5, lit ? 8 : 5);
    }
    drawLine(p, QRect(28, 140, 330, 24), 13, Qt::white, QStringLiteral("Erster Start – das Projekt wird eingerichtet …"));
    return pm;
}

QPixmap splashPicture()
{
    QPixmap pm = gradientCard(502, 370);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    drawTitle(p, QRect(40, 120, 420, 140), 48);
    drawLine(p, QRect(40, 320, 420, 24), 12, QColor(255, 255, 255, 200), QStringLiteral("Inhalte pflegen und veröffentlichen"));
    return pm;
}

QPixmap aboutPicture()
{
    QPixmap pm = gradientCard(502, 500);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    drawTitle(p, QRect(40, 60, 420, 140), 44);
    drawLine(p, QRect(40, 200, 420, 200), 13, Qt::white,
             QStringLiteral("Seiten, Galerie, Downloads, Termine, Ticker, Kontakt, Impressum, AGB's, "
                            "Benutzer, Bestellschein und Newsletter pflegen und per FTP veröffentlichen."),
             Qt::AlignLeft | Qt::TextWordWrap);
    // The close button; the window's transparent close area lies exactly over it.
    const QRect ok(269, 465, 105, 20);
    p.setBrush(QColor(0xf0, 0xf0, 0xf0));
    p.setPen(QColor(0x40, 0x40, 0x40));
    p.drawRoundedRect(ok.adjusted(0, 0, -1, -1), 3, 3);
    p.setPen(Qt::black);
    p.drawText(ok, Qt::AlignCenter, QStringLiteral("OK"));
    return pm;
}

QPixmap iconbarPicture(const QString &key, int state, int width)
{
    QPixmap pm(width, 42);
    pm.fill(Qt::white);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    if (state > 1) {
        p.setBrush(state == 2 ? QColor(0xe8, 0xef, 0xfa) : QColor(0xc8, 0xd6, 0xee));
        p.setPen(QColor(0x9a, 0xb0, 0xd6));
        p.drawRoundedRect(QRectF(1.5, 2.5, width - 3, 37), 4, 4);
    }
    // A small coloured tile with the key's first letter, then the key as text.
    const int hue = int(qHash(key) % 360);
    p.setBrush(QColor::fromHsv(hue, 120, state == 3 ? 150 : 190));
    p.setPen(Qt::NoPen);
    p.drawRoundedRect(QRectF(6, 11, 20, 20), 4, 4);
    QFont f(QStringLiteral("Sans Serif"));
    f.setPixelSize(12);
    f.setBold(true);
    p.setFont(f);
    p.setPen(Qt::white);
    p.drawText(QRect(6, 11, 20, 20), Qt::AlignCenter, key.left(1));
    f.setBold(false);
    f.setPixelSize(11);
    p.setFont(f);
    p.setPen(QColor(0x20, 0x30, 0x50));
    p.drawText(QRect(30, 0, width - 31, 42), Qt::AlignLeft | Qt::AlignVCenter, key);
    return pm;
}

QPixmap menuIcon(int k)
{
    QPixmap pm(16, 16);
    pm.fill(QColor(255, 0, 255));
    QPainter p(&pm);
    static const char *const letters = "BDXEGIOAPCTW";
    p.setBrush(QColor::fromHsv((k * 30) % 360, 140, 200));
    p.setPen(QColor::fromHsv((k * 30) % 360, 160, 120));
    p.drawRect(1, 1, 13, 13);
    QFont f(QStringLiteral("Sans Serif"));
    f.setPixelSize(10);
    f.setBold(true);
    p.setFont(f);
    p.setPen(Qt::white);
    p.drawText(QRect(1, 1, 14, 14), Qt::AlignCenter, QString(QChar(letters[qBound(0, k, 11)])));
    p.end();
    pm.setMask(pm.createMaskFromColor(QColor(255, 0, 255)));
    return pm;
}

QIcon windowIcon()
{
    QPixmap pm(32, 32);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    p.setBrush(kBlue);
    p.setPen(Qt::NoPen);
    p.drawRoundedRect(QRectF(1, 1, 30, 30), 6, 6);
    QFont f(QStringLiteral("Sans Serif"));
    f.setPixelSize(20);
    f.setBold(true);
    p.setFont(f);
    p.setPen(Qt::white);
    p.drawText(QRect(0, 0, 32, 32), Qt::AlignCenter, QStringLiteral("V"));
    p.end();
    return QIcon(pm);
}

QBrush backgroundBrush()
{
    // A 4000-pixel high strip, repeated sideways: the grey gradient without a 4000 x 4000 picture.
    QImage strip(8, 4000, QImage::Format_RGB32);
    QPainter p(&strip);
    QLinearGradient g(0, 0, 0, 4000);
    g.setColorAt(0, QColor(0x9a, 0x9a, 0x9a));
    g.setColorAt(0.25, QColor(0xd0, 0xd0, 0xd0));
    g.setColorAt(1, QColor(0xf2, 0xf2, 0xf2));
    p.fillRect(strip.rect(), g);
    p.end();
    return QBrush(QPixmap::fromImage(strip));
}

} // namespace vcm::ShellArt
