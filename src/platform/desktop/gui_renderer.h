#pragma once
// Draws the widgets' and the GUI's draw lists over the picture, in their
// order: filled rectangles, textures (at the texture limit, with nine-slice
// edges) and text from this renderer's glyph atlas, each cut to its clip.
// Everything that draws from the same texture goes in one draw call.
#include <memory>
#include <string>
#include <vector>

#include "platform/desktop/gui_texture_cache.h"
#include "platform/desktop/shader_program.h"
#include "platform/imgui/draw_list.h"
#include "platform/imgui/font_library.h"
#include "platform/imgui/glyph_atlas.h"
#include "platform/media/sprite_library.h"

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
    // Lists are drawn one after the other, the last on top. Pictures named
    // but not given come from `sprites` when there is one.
    void draw(const std::vector<const DrawList*>& lists, int screenWidth, int screenHeight, int textureLimit,
              SpriteLibrary* sprites = nullptr);
    void endFrame() { textures_.endFrame(); }

    const GuiStats& stats() const { return stats_; }
    const GlyphAtlas& atlas() const { return atlas_; }

private:
    enum Mode { Fill = 0, Coverage = 1, Picture = 2 };
    void layoutText(const std::vector<const DrawList*>& lists);
    void uploadAtlas();
    // Cut to `clip` here rather than by scissor, so that controls with
    // clips of their own still share one draw.
    void quad(Rect r, Rect uv, const Rect& clip, const Color& c, Mode mode);
    void use(GLuint texture);
    void flush();

    const GlApi& gl_;
    std::shared_ptr<FontLibrary> fonts_;
    ShaderProgram program_;
    GLint uScreenSize_ = -1, uTexture_ = -1;
    GLuint vertexArray_ = 0, vertexBuffer_ = 0, atlasTexture_ = 0;
    std::uint64_t atlasVersion_ = 0;
    GlyphAtlas atlas_;
    GuiTextureCache textures_;
    std::vector<std::vector<GlyphQuad>> textQuads_;  // per text command, in list order
    std::vector<float> vertices_;
    GLuint batchTexture_ = 0;
    GuiStats stats_;
};

}  // namespace st
