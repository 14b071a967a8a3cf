// Rendered windows compared with reference pictures kept in the repository, under the fixed look
// of the pixel tests: any change of what a window shows (a place, a colour, a font, a bevel)
// differs from its picture. LUMIRETT_UPDATE_REFERENCES=1 in the environment writes the pictures.
#pragma once

#include <QImage>
#include <QString>

namespace testing {

// Compares `actual` with the picture in `referenceFile` (a PNG). Returns an empty text when they
// are the same pixel for pixel; otherwise saves `actual` and a picture of the differing pixels
// beside the test program and returns a text that says how many pixels differ and where the two
// pictures are. With LUMIRETT_UPDATE_REFERENCES=1, writes `actual` as the reference instead.
QString differenceFromReference(const QImage& actual, const QString& referenceFile);

} // namespace testing
