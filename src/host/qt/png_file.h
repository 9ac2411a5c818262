// Pictures saved as PNG files, whole or not at all (platform/file_write.h): Qt's own image saving
// writes through a buffered file and reports a full disk as success.
#pragma once

#include <QImage>
#include <QString>

#include <string>

#include "platform/export.h"

namespace bv {

// False, and why in *problem, when the picture cannot be encoded or is not on the disk.
BV_EXPORT bool SavePng(const QImage& image, const QString& path, std::string* problem);

}  // namespace bv
