#include "scorebar.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QSpacerItem>

namespace {

QLineEdit *makeNumberField(const QString &objectName, QWidget *parent)
{
    auto *pField = new QLineEdit(QStringLiteral("0"), parent);
    // The style sheet tells the field from its caption by class.
    pField->setObjectName(objectName);
    pField->setMinimumSize(150, 25);
    pField->setMaximumSize(150, 25);
    pField->setReadOnly(true);
    // A focused read-only field would claim End and the arrows for its
    // cursor; the window's keys must keep working whatever was clicked.
    pField->setFocusPolicy(Qt::NoFocus);
    return pField;
}

} // namespace

ScoreBar::ScoreBar(QWidget *parent)
    : QWidget(parent)
{
    m_pLayout = new QHBoxLayout(this);
    m_pLayout->setContentsMargins(0, 0, 0, 0);
    m_pLayout->setSpacing(0);

    m_pLabelScore = new QLabel(tr("Score") + QLatin1Char(' '), this);
    m_pLabelScore->setObjectName(QStringLiteral("score"));
    m_pLayout->addWidget(m_pLabelScore);
    m_pLineEditScore = makeNumberField(QStringLiteral("score"), this);
    m_pLayout->addWidget(m_pLineEditScore);

    // Only this gap grows with the window.
    m_pSpacerMiddle = new QSpacerItem(0, 0, QSizePolicy::Expanding, QSizePolicy::Fixed);
    m_pLayout->addItem(m_pSpacerMiddle);

    m_pLabelBest = new QLabel(QLatin1Char(' ') + tr("Best") + QLatin1Char(' '), this);
    m_pLabelBest->setObjectName(QStringLiteral("best"));
    m_pLayout->addWidget(m_pLabelBest);
    m_pLineEditBest = makeNumberField(QStringLiteral("best"), this);
    m_pLayout->addWidget(m_pLineEditBest);

    m_pSpacerRight = new QSpacerItem(10, 0, QSizePolicy::Fixed, QSizePolicy::Fixed);
    m_pLayout->addItem(m_pSpacerRight);

    // A screen reader names each number by its caption; neither caption has
    // a mnemonic, so the ties add no key.
    m_pLineEditScore->setAccessibleName(tr("Score"));
    m_pLabelScore->setBuddy(m_pLineEditScore);
    m_pLineEditBest->setAccessibleName(tr("Best"));
    m_pLabelBest->setBuddy(m_pLineEditBest);
}
