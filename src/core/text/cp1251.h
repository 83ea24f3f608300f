#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringView>

// Code page 1251 (Cyrillic), by table, so it does not depend on which codecs Qt was built with.
// Pages of the board may come in it, and the results file is written in it.
namespace kadrum {

// Every byte becomes one character; 0x98, unassigned in the code page, becomes U+0098.
QString DecodeCp1251(QByteArrayView bytes);

// Every character becomes one byte. A letter the code page lacks that is a letter it has with a
// diacritic added becomes that letter ("é" -> "e", "Ž" -> "Z"); every other character the code
// page lacks becomes '?' (one '?' for a character outside the BMP, an unpaired surrogate included).
QByteArray EncodeCp1251(QStringView text);

}  // namespace kadrum
