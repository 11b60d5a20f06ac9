#include "view/savepicture.h"

#include <QDir>
#include <QFileInfo>
#include <QImageWriter>
#include <QPainter>
#include <QSaveFile>

QString SavePicture(const PictureBox& pic, const QString& path, const std::vector<const QWidget*>& overlays)
{
    QImage picture = pic.image();
    if (!overlays.empty()) {
        QPainter p(&picture);
        for (const QWidget* w : overlays)
            if (w && w->isVisibleTo(&pic) && w->parentWidget() == &pic)
                const_cast<QWidget*>(w)->render(&p, w->pos(), QRegion(), QWidget::DrawChildren);
    }
    const QString shown = QDir::toNativeSeparators(QFileInfo(path).absoluteFilePath());
    // Written beside the target and renamed over it only once complete.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return QStringLiteral("Could not write %1: %2").arg(shown, file.errorString());
    QImageWriter writer(&file, "png");
    if (!writer.write(picture)) {
        const QString why = writer.errorString();
        file.cancelWriting();
        return QStringLiteral("Could not write %1: %2").arg(shown, why);
    }
    if (!file.commit())
        return QStringLiteral("Could not write %1: %2").arg(shown, file.errorString());
    return {};
}
