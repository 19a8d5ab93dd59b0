// The textured display mode of the 3D view: a face that binds a texture
// shows the texture's own pixels, each texel whole (nearest filtering),
// repeated past the texture's edge, unchanged by a white face colour, and
// rows of an odd byte length read as they are packed.
#include <GL/gl.h>

#include <array>

#include "View3DFixture.h"

using namespace pntest;

namespace {

// A face over [0, 40] x [0, 30] a little above the model's flat face,
// drawing a 3 x 2 texture of RGB texels twice across.
class TexturedFace : public PnDbEntity {
public:
    static constexpr int kTw = 3;
    static constexpr int kTh = 2;
    static constexpr std::array<std::uint8_t, kTw * kTh * 3> kTexels{
        255, 0,   0, 0, 255, 0,   0,   0, 255, // bottom row
        255, 255, 0, 0, 255, 255, 255, 0, 255, // top row
    };
    explicit TexturedFace(PnDbLayerTableRecord* layer)
        : PnDbEntity(nullptr, 7, static_cast<const PnDbLinetypeTableRecord*>(nullptr), 0.0, 1.0,
                     layer) {}
    // The 3D view draws a part's members through their drawing.
    short Draw(PnGL*) override {
        // The view's filtering and wrapping belong to the default texture:
        // the image is loaded into it.
        glBindTexture(GL_TEXTURE_2D, 0);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGB, kTw, kTh, 0, GL_RGB, GL_UNSIGNED_BYTE,
                     kTexels.data());
        glColor3f(1.0f, 1.0f, 1.0f);
        glBegin(GL_QUADS);
        glTexCoord2d(0, 0);
        glVertex3d(0, 0, 0.5);
        glTexCoord2d(2, 0);
        glVertex3d(40, 0, 0.5);
        glTexCoord2d(2, 1);
        glVertex3d(40, 30, 0.5);
        glTexCoord2d(0, 1);
        glVertex3d(0, 30, 0.5);
        glEnd();
        ++drawn;
        return 1;
    }
    int drawn = 0;
};

} // namespace

class Texture3D : public View3DTest {};

TEST_F(Texture3D, TexturedFacesShowTheTexturesPixels) {
    auto* face = new TexturedFace(model.Layer0());
    model.Top()->AddEntity(face);
    if (!Open())
        return NoGL();
    view->SetDefaultView(1);
    view->ZoomFit();
    view->SetDisplayMode(5);
    Draw();
    ASSERT_GT(face->drawn, 0);
    // The centre of every texel cell: six across (the texture twice), two
    // up.
    for (int row = 0; row < TexturedFace::kTh; ++row)
        for (int cell = 0; cell < 2 * TexturedFace::kTw; ++cell) {
            SCOPED_TRACE(testing::Message() << row << " " << cell);
            const PnGePoint centre((cell + 0.5) * 40.0 / 6.0, (row + 0.5) * 15.0, 0.5);
            const PnGePoint2D at = Project(view->m_windowControl, centre);
            const Rgb got = At(picture->image, static_cast<int>(at.x), static_cast<int>(at.y));
            const std::size_t texel =
                static_cast<std::size_t>((row * TexturedFace::kTw + cell % TexturedFace::kTw) * 3);
            EXPECT_EQ(got.r, TexturedFace::kTexels[texel]);
            EXPECT_EQ(got.g, TexturedFace::kTexels[texel + 1]);
            EXPECT_EQ(got.b, TexturedFace::kTexels[texel + 2]);
        }
}
