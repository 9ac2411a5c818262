/*
 * Encodes the picture as PNG in memory and only then passes the finished bytes to WriteFileWhole,
 * so a failed encoding never reaches the target path.
 */
#include "host/qt/png_file.h"

#include <QBuffer>
#include <QByteArray>
#include <QFile>
#include <QImageWriter>

#include <string_view>

#include "platform/file_write.h"

namespace bv {

bool SavePng(const QImage& image, const QString& path, std::string* problem)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "PNG");
    if (!writer.write(image)) {
        if (problem) *problem = "the picture cannot be encoded as PNG: " + writer.errorString().toStdString();
        return false;
    }
    std::string why;
    if (WriteFileWhole(QFile::encodeName(path).toStdString(), std::string_view(bytes.constData(), size_t(bytes.size())),
                       &why)) {
        return true;
    }
    // The message carries the path as UTF-8, while the file was named in the encoding encodeName
    // gives.
    if (problem) *problem = path.toStdString() + ": " + why;
    return false;
}

}  // namespace bv
