/*
 * Builds the shared texts during static initialisation, from literals and the NUMBRAVA_ macros.
 */
#include "constanttexts.h"

#include "productconfig.h"

#include <QCoreApplication>

const QString linkStyle =
    QStringLiteral("<style>a:link { color: DeepSkyBlue; text-decoration: none; }</style>");

// The macro has to expand to a string literal, as QStringLiteral takes nothing else. It is used
// twice: as the link's target and as its visible text.
const QString siteLink = QStringLiteral("<a href='") + QStringLiteral(NUMBRAVA_SITE_URL) +
    QStringLiteral("'><b>") + QStringLiteral(NUMBRAVA_SITE_URL) + QStringLiteral("</b></a>");

// Made before any translator could be installed, so it always reads "Numbrava".
const QString productName = QCoreApplication::translate("MainWindow", "Numbrava");

const QString supportEmailFirst = QStringLiteral(NUMBRAVA_SUPPORT_EMAIL_FIRST);
const QString supportEmailSecond = QStringLiteral(NUMBRAVA_SUPPORT_EMAIL_SECOND);
const QString supportEmailInternal = QStringLiteral(NUMBRAVA_SUPPORT_EMAIL_INTERNAL);
