#ifndef NUMBRAVA_FILEREPLACEMENT_H
#define NUMBRAVA_FILEREPLACEMENT_H

#include <QByteArray>
#include <QString>

// Puts the content in place of the file in one step, making the file's
// folder first if need be. Returns true only once the new file, its name in
// its folder and any folder made for it are on the disk: a power cut after
// that brings the new file back, and a power cut before it the old one or
// the new one, never part of one. A failure anywhere leaves the old file.
bool replaceFileDurably(const QString &fileName, const QByteArray &content);

#endif // NUMBRAVA_FILEREPLACEMENT_H
