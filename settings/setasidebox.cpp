/*
 * Names every moved file in one plain-text warning, joined into a single sentence, and shows it
 * through execMessageBox.
 */
#include "setasidebox.h"

#include "messagebox.h"

#include <QApplication>
#include <QDir>

void tellSettingsSetAside(QWidget *pParent, const QStringList &asidePaths)
{
    MessageBoxContent content;
    content.title = QApplication::translate("SetAsideBox", "Saved games unreadable - Numbrava");
    // A path may hold '<' or '&', which rich text would take for markup.
    content.bRichText = false;
    content.icon = QMessageBox::Warning;
    content.text = QApplication::translate(
        "SetAsideBox", "Numbrava could not read its saved games and starts new games.");
    QStringList names;
    for (const QString &path : asidePaths)
        names << QDir::toNativeSeparators(path);
    // Paths A and B read "kept as A and B."; one path stands alone.
    content.informativeText =
        QApplication::translate("SetAsideBox",
                                "Nothing was deleted: what could not be read is kept as %1.")
            .arg(names.join(QStringLiteral(" and ")));
    execMessageBox(pParent, content);
}
