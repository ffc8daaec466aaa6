#include "transfer/ui/DownloadDlg.h"

#include <QDialogButtonBox>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

namespace plu {

TDownloadDlg::TDownloadDlg(AppContext& context, UserInterface& ui, QWidget* parent)
    : TTransferKindDlg(context, ui, true, tr("Download data"), tr("PLU No."), parent)
{
    setObjectName("DownloadDlg");
    m_previewBtn = ButtonBox()->addButton(tr("&Preview"), QDialogButtonBox::ActionRole);
    m_previewBtn->setObjectName("PreviewBtn");
    m_previewBtn->setAutoDefault(false);   // Enter stays OK
    m_previewBtn->setToolTip(tr("What the download would write; nothing is written"));
    connect(m_previewBtn, &QPushButton::clicked, this, &TDownloadDlg::PreviewBtnClick);
    m_previewList = new QListWidget(this);
    m_previewList->setObjectName("PreviewList");
    m_previewList->setMinimumSize(420, 180);
    MainLayout()->insertWidget(MainLayout()->count() - 1, m_previewList);
}

void TDownloadDlg::Opening()
{
    m_previewBtn->setVisible(static_cast<bool>(OnPreview));
    m_previewBtn->setEnabled(false);
    m_previewList->clear();
    m_previewList->hide();
}

void TDownloadDlg::KindsChanged()
{
    // Recycling and parameters are always written whole: nothing to compare.
    m_previewBtn->setEnabled((CheckedKinds() & (kKindPlu | kKindDepartment)) != 0);
    m_previewList->clear();
    m_previewList->hide();
}

void TDownloadDlg::PreviewBtnClick()
{
    if (!OnPreview || (CheckedKinds() & (kKindPlu | kKindDepartment)) == 0 || !TakeRange())
        return;
    const TransferRequest request{CheckedKinds(), From(), To()};
    auto lines = OnPreview(request);
    m_previewList->clear();
    if (!lines) {
        m_previewList->hide();
        return;
    }
    m_previewList->addItems(*lines);
    m_previewList->show();
}

} // namespace plu
