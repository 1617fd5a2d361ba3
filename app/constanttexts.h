#ifndef NUMBRAVA_CONSTANTTEXTS_H
#define NUMBRAVA_CONSTANTTEXTS_H

#include <QString>

// Texts shared by the Help and About boxes, made once before main runs.
extern const QString linkStyle;
extern const QString siteLink;
extern const QString productName;

// Where players report problems; set when the program is configured.
extern const QString supportEmailFirst;
extern const QString supportEmailSecond;
extern const QString supportEmailInternal;

#endif // NUMBRAVA_CONSTANTTEXTS_H
