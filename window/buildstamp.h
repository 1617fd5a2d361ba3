#ifndef NUMBRAVA_BUILDSTAMP_H
#define NUMBRAVA_BUILDSTAMP_H

#include <QString>

// When this program was built, as "Jan 29 2026" and "05:21:35". The compiler
// fixes both, from SOURCE_DATE_EPOCH when it is set, so builds can be
// reproduced.
QString buildDate();
QString buildTime();

#endif // NUMBRAVA_BUILDSTAMP_H
