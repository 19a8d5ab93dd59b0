#pragma once
#include "VcViewPrivate.h"
// Dialog 289: how the view is saved as an image. The format and its
// compression give the format code (0 jpg, 1 tga, 2 pcx, 3 wmf, 4 gif,
// 5 bmp, 6 bmp with RLE, 7 to 14 tif uncompressed, CCITT 1 Dim, CCITT
// 2 Dim, CCITT G4, Huffman, LZW, JPEG, Packbits); the colour depths offered
// follow the compression. The pixel size is the paper size in millimetres
// times the resolution in pixels per millimetre.
#include <string>

#include "dvui/DvDialog.h"

class QCheckBox;
class QComboBox;
class QLineEdit;

class VcImageExportDlg : public dvui::DvDialog {
public:
    static constexpr unsigned kFormatBox = 1294;
    static constexpr unsigned kCompressionBox = 1299;
    static constexpr unsigned kDepthBox = 1295;
    static constexpr unsigned kPaperBox = 1296;
    static constexpr unsigned kPathEdit = 1289;
    static constexpr unsigned kWidthEdit = 1002;
    static constexpr unsigned kHeightEdit = 1286;
    static constexpr unsigned kResolutionEdit = 1013;
    static constexpr unsigned kPaperWidthEdit = 1287;
    static constexpr unsigned kPaperHeightEdit = 1288;
    static constexpr unsigned kOpenCheck = 1298;
    static constexpr unsigned kBrowseButton = 1290;

    // The resolution is the screen's under the parent, 10 without one.
    explicit VcImageExportDlg(dvui::DvWnd* parent = nullptr);

    // The "Custom" paper of every dialog becomes width × height millimetres
    // and this dialog's paper is it. 1.
    short SetCustomSize(double width, double height);

    bool OnInitDialog() override;
    void OnOK() override;

    // What a change of the format, compression or paper box does.
    void SelectFormat(int index);
    void SelectCompression(int index);
    void SelectPaper(int index);
    // The pixel size from the paper and the resolution fields.
    void UpdatePixelSize();
    void PathChanged();
    void Browse();
    // The fields as a user would fill them (the paper becomes "Custom").
    void SetFields(const std::string& path, int formatIndex, double paperWidth, double paperHeight,
                   int resolution);
    // The texts a box offers now.
    std::vector<std::string> Items(unsigned box) const;

    int format = 0; // the format code
    int depth = 0;  // bits per pixel
    int paperIndex = 1;
    int sizeLocked = 0;
    bool hideOption = false;
    std::string path;
    int width = 1000;
    int height = 1000;
    int resolution = 10;
    double paperWidth = 100.0;
    double paperHeight = 100.0;
    int openAfterwards = 1;

private:
    int FormatIndex() const;
    int CompressionIndex() const;
    void FillDepths();

    QComboBox* format_ = nullptr;
    QComboBox* compression_ = nullptr;
    QComboBox* depth_ = nullptr;
    QComboBox* paper_ = nullptr;
    QLineEdit* path_ = nullptr;
    QLineEdit* width_ = nullptr;
    QLineEdit* height_ = nullptr;
    QLineEdit* resolution_ = nullptr;
    QLineEdit* paperWidth_ = nullptr;
    QLineEdit* paperHeight_ = nullptr;
    QCheckBox* open_ = nullptr;
};
