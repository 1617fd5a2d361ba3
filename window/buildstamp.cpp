/*
 * Expands the compiler's date and time macros when this file is compiled.
 */
#include "buildstamp.h"

QString buildDate()
{
    return QStringLiteral(__DATE__);
}

QString buildTime()
{
    return QStringLiteral(__TIME__);
}
