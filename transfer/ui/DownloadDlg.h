#pragma once
// TDownloadDlg: "Download data", one kind at a time. Its Preview button shows,
// for PLUs and departments, what the download would write, without writing.
#include "transfer/ui/TransferKindDlg.h"

#include <QStringList>
#include <functional>
#include <optional>

class QPushButton;

namespace plu {

class TDownloadDlg : public TTransferKindDlg {
    Q_OBJECT
public:
    TDownloadDlg(AppContext& context, UserInterface& ui, QWidget* parent = nullptr);

    std::uint8_t DownloadKinds() const { return Kinds(); }

    // Runs the preview of a request and gives its lines, or nullopt when the
    // session failed (it has told the user). Set by the main window; without
    // it the Preview button stays hidden.
    std::function<std::optional<QStringList>(const TransferRequest&)> OnPreview;

    QPushButton* PreviewBtn() const { return m_previewBtn; }
    QListWidget* PreviewList() const { return m_previewList; }

protected:
    std::array<std::string, 3> KindNames() const override { return m_context.UiTexts.DownloadKindNames; }
    void Opening() override;
    void KindsChanged() override;

private:
    void PreviewBtnClick();

    QPushButton* m_previewBtn = nullptr;
    QListWidget* m_previewList = nullptr;
};

} // namespace plu
