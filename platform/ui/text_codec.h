// Conversions between the programs' Windows-1252 bytes and Qt's strings.
#pragma once

#include <QString>
#include <string>

namespace ui {

QString fromBytes(const std::string &bytes);
// Characters outside the code page become '?'.
std::string toBytes(const QString &text);
// One character as a Windows-1252 byte ('?' when it has none).
unsigned char toByte(QChar c);

} // namespace ui
