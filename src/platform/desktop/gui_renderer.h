#pragma once
// Draws the widgets' and the GUI's draw lists over the picture, in their
// order: filled rectangles, textures (at the texture limit, with nine-slice
// edges) and text from this renderer's glyph atlas, each cut to its clip.
#include <memory>
#include <string>
#include <vector>

#include "platform/desktop/gui_texture_cache.h"
#include "platform/desktop/shader_program.h"
#include "platform/imgui/draw_list.h"
#include "platform/imgui/font_library.h"
#include "platform/imgui/glyph_atlas.h"

namespace st {

struct GuiStats {
    int commands = 0;
    int drawCalls = 0;
    int glyphs = 0;
};

class GuiRenderer {
public:
    explicit GuiRenderer(const GlApi& gl, std::shared_ptr<FontLibrary> fonts = nullptr);
    ~GuiRenderer();
    GuiRenderer(const GuiRenderer&) = delete;
    GuiRenderer& operator=(const GuiRenderer&) = delete;

    bool init(GlslDialect dialect, std::string& error);
    // Lists are drawn one after the other, the last on top.
    void draw(const std::vector<const DrawList*>& lists, int screenWidth, int screenHeight, int textureLimit);
    void endFrame() { textures_.endFrame(); }

    const GuiStats& stats() const { return stats_; }
    const GlyphAtlas& atlas() const { return atlas_; }

private:
    struct Batch {
        GLuint texture = 0;
        bool coverage = false;
        int clip[4] = {0, 0, 0, 0};
    };
    void layoutText(const std::vector<const DrawList*>& lists);
    void uploadAtlas();
    void quad(float x0, float y0, float x1, float y1, float u0, float v0, float u1, float v1, const Color& c);
    void use(const Batch& b);
    void flush();

    const GlApi& gl_;
    std::shared_ptr<FontLibrary> fonts_;
    ShaderProgram program_;
    GLint uScreenSize_ = -1, uTexture_ = -1, uCoverageOnly_ = -1;
    GLuint vertexArray_ = 0, vertexBuffer_ = 0, white_ = 0, atlasTexture_ = 0;
    std::uint64_t atlasVersion_ = 0;
    GlyphAtlas atlas_;
    GuiTextureCache textures_;
    std::vector<std::vector<GlyphQuad>> textQuads_;  // per text command, in list order
    std::vector<float> vertices_;
    Batch current_;
    bool haveBatch_ = false;
    int screenHeight_ = 0;
    GuiStats stats_;
};

}  // namespace st
