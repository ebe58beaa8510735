/*
 * Draws the GUI's command lists over the window's picture as textured triangles, in the order
 * given. Text is laid out first for all lists, since that fills the glyph atlas, which is then
 * uploaded if it changed. After that each command becomes clipped quads collected in one vertex
 * list, which is sent off when the texture changes and once more at the end. Fills, glyphs and
 * pictures share one shader and differ by a mode number in each vertex, so a run of fills and text
 * needs a single draw call.
 */
#include "platform/desktop/gui_renderer.h"

#include <cmath>

#include "platform/desktop/nine_slice.h"
#include "platform/desktop/shader_sources.h"
#include "platform/imgui/text_layout.h"

namespace st {

namespace {
// The attribute offsets in init, the values appended in quad and the division in flush all depend
// on this layout.
constexpr int kFloatsPerVertex = 9;  // position 2, uv 2, colour 4, mode 1
}

GuiRenderer::GuiRenderer(const GlApi& gl, std::shared_ptr<FontLibrary> fonts)
    : gl_(gl), fonts_(fonts ? std::move(fonts) : FontLibrary::standard()), textures_(gl) {}

// Names are still zero when init never ran or its shader failed to build.
GuiRenderer::~GuiRenderer() {
    if (vertexArray_) gl_.DeleteVertexArrays(1, &vertexArray_);
    if (vertexBuffer_) gl_.DeleteBuffers(1, &vertexBuffer_);
    if (atlasTexture_) gl_.DeleteTextures(1, &atlasTexture_);
}

bool GuiRenderer::init(GlslDialect dialect, std::string& error) {
    if (!program_.build(gl_, dialect, shaders::kGuiVertex, shaders::kGuiFragment, error)) return false;
    uScreenSize_ = program_.uniform("uScreenSize");
    uTexture_ = program_.uniform("uTexture");
    gl_.GenVertexArrays(1, &vertexArray_);
    gl_.GenBuffers(1, &vertexBuffer_);
    gl_.BindVertexArray(vertexArray_);
    // Must be bound before the attribute pointers are set, as each pointer remembers the buffer
    // bound at that moment.
    gl_.BindBuffer(GL_ARRAY_BUFFER, vertexBuffer_);
    const GLsizei stride = kFloatsPerVertex * sizeof(float);
    gl_.EnableVertexAttribArray(0);
    gl_.VertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, stride, nullptr);
    gl_.EnableVertexAttribArray(1);
    gl_.VertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(2 * sizeof(float)));
    gl_.EnableVertexAttribArray(2);
    gl_.VertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(4 * sizeof(float)));
    gl_.EnableVertexAttribArray(3);
    gl_.VertexAttribPointer(3, 1, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(8 * sizeof(float)));
    gl_.BindVertexArray(0);
    gl_.GenTextures(1, &atlasTexture_);
    return true;
}

void GuiRenderer::layoutText(const std::vector<const DrawList*>& lists) {
    // A full atlas starts over, which spoils the quads laid out before it in
    // this frame: lay everything out again once, into the fresh atlas.
    for (int attempt = 0; attempt < 2; ++attempt) {
        textQuads_.clear();
        bool restarted = false;
        for (const DrawList* list : lists)
            for (const DrawCommand& c : *list) {
                if (c.kind != DrawKind::Text) continue;
                // Added before the checks below, so text without a font or letters still has an
                // empty entry; draw pairs entries with text commands by counting.
                textQuads_.emplace_back();
                FontPtr font = c.font ? c.font : fonts_->defaultFont();
                if (!font || c.text.empty()) continue;
                int before = atlas_.glyphCount();
                for (const PlacedLine& line :
                     placeText(*font, static_cast<float>(c.fontSize), c.text, c.rect, c.alignment, c.wordWrap))
                    atlas_.appendLine(*font, c.fontSize, line, textQuads_.back());
                // Glyphs are only added while the atlas lasts, so a falling count shows that it
                // started over.
                if (atlas_.glyphCount() < before) restarted = true;
            }
        // If the second pass overflows as well, its quads are used as they are, which keeps one
        // frame from looping forever.
        if (!restarted) return;
    }
}

void GuiRenderer::uploadAtlas() {
    // Most frames bring no new glyph, and an equal version saves the whole upload.
    if (atlasVersion_ == atlas_.version()) return;
    gl_.BindTexture(GL_TEXTURE_2D, atlasTexture_);
    // Rows are one byte a pixel, and the default alignment of 4 would skew an atlas whose width is
    // no multiple of 4.
    gl_.PixelStorei(GL_UNPACK_ALIGNMENT, 1);
    gl_.TexImage2D(GL_TEXTURE_2D, 0, GL_R8, atlas_.width(), atlas_.height(), 0, GL_RED, GL_UNSIGNED_BYTE,
                   atlas_.pixels().data());
    gl_.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    gl_.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    gl_.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    gl_.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    atlasVersion_ = atlas_.version();
}

// Clips on the CPU instead of with the scissor test, so commands with different clips can share a
// batch. An empty rectangle is left out before its size is used as a divisor.
void GuiRenderer::quad(Rect r, Rect uv, const Rect& clip, const Color& c, Mode mode) {
    Rect cut = r.intersect(clip);
    if (cut.empty() || r.empty()) return;
    // The texture coordinates follow the cut linearly.
    float su = uv.width / r.width, sv = uv.height / r.height;
    // A quad 100 wide from x 0 with u from 0 to 1, cut to x 25 to 75, gets u from 0.25 to 0.75.
    float u0 = uv.x + (cut.x - r.x) * su, u1 = uv.x + (cut.xMax() - r.x) * su;
    float v0 = uv.y + (cut.y - r.y) * sv, v1 = uv.y + (cut.yMax() - r.y) * sv;
    float x0 = cut.x, y0 = cut.y, x1 = cut.xMax(), y1 = cut.yMax();
    const float corners[6][4] = {{x0, y0, u0, v0}, {x1, y0, u1, v0}, {x1, y1, u1, v1},
                                 {x0, y0, u0, v0}, {x1, y1, u1, v1}, {x0, y1, u0, v1}};
    const float m = static_cast<float>(mode);
    for (const auto& v : corners)
        vertices_.insert(vertices_.end(), {v[0], v[1], v[2], v[3], c.r, c.g, c.b, c.a, m});
}

void GuiRenderer::use(GLuint texture) {
    if (texture == batchTexture_) return;
    // The waiting vertices belong to the old texture and must be drawn before it is replaced.
    flush();
    batchTexture_ = texture;
}

// Relies on draw having bound the program, vertex array and vertex buffer. It binds the texture
// itself, so one bound in between by an upload does no harm.
void GuiRenderer::flush() {
    if (vertices_.empty()) return;
    gl_.BindTexture(GL_TEXTURE_2D, batchTexture_);
    gl_.BufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertices_.size() * sizeof(float)), vertices_.data(),
                   GL_STREAM_DRAW);
    // One quad is 54 floats, which makes 6 vertices or two triangles.
    gl_.DrawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(vertices_.size() / kFloatsPerVertex));
    vertices_.clear();
    ++stats_.drawCalls;
}

void GuiRenderer::draw(const std::vector<const DrawList*>& lists, int screenWidth, int screenHeight,
                       int textureLimit, SpriteLibrary* sprites) {
    stats_ = {};
    layoutText(lists);
    uploadAtlas();
    gl_.BindFramebuffer(GL_FRAMEBUFFER, 0);
    gl_.Viewport(0, 0, screenWidth, screenHeight);
    gl_.Disable(GL_DEPTH_TEST);
    gl_.Disable(GL_CULL_FACE);
    gl_.Disable(GL_SCISSOR_TEST);
    gl_.Enable(GL_BLEND);
    // Alpha has its own factors so that an opaque window stays opaque: 0.5 over 1 gives 0.5 + 1 x
    // 0.5 = 1, where the colour factors would give 0.75.
    gl_.BlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    program_.use();
    gl_.Uniform2f(uScreenSize_, static_cast<float>(screenWidth), static_cast<float>(screenHeight));
    gl_.Uniform1i(uTexture_, 0);
    gl_.ActiveTexture(GL_TEXTURE0);
    gl_.BindVertexArray(vertexArray_);
    gl_.BindBuffer(GL_ARRAY_BUFFER, vertexBuffer_);
    batchTexture_ = atlasTexture_;

    std::size_t text = 0;
    for (const DrawList* list : lists)
        for (const DrawCommand& c : *list) {
            ++stats_.commands;
            // The counter must move on for clipped text too, so this comes before the clip check;
            // otherwise later text would get the wrong glyphs. The lists are walked in the same
            // order as in layoutText.
            const std::vector<GlyphQuad>* glyphs = c.kind == DrawKind::Text ? &textQuads_[text++] : nullptr;
            if (c.clip.empty()) continue;
            Color colour = finalColor(c);
            switch (c.kind) {
                case DrawKind::Rect:
                    use(atlasTexture_);
                    quad(c.rect, {}, c.clip, colour, Fill);
                    break;
                case DrawKind::Texture: {
                    // A picture nobody supplied (a name the sprite set does not know) shows as its colour.
                    TexturePtr picture = c.texture;
                    Offsets border = c.border;
                    if (!picture && sprites && !c.textureName.empty()) {
                        SpriteLibrary::Sprite sprite = sprites->find(c.textureName);
                        picture = sprite.picture;
                        // A border given by the command wins; the sprite's own is taken only when
                        // the command has none.
                        if (border == Offsets{})
                            border = {sprite.border.left, sprite.border.right, sprite.border.top, sprite.border.bottom};
                    }
                    GLuint id = picture ? textures_.get(picture, textureLimit) : 0;
                    // Without a picture the atlas stays bound, so the plain fill can join the
                    // batch of its neighbours.
                    use(id ? id : atlasTexture_);
                    int tw = picture ? picture->width : 1, th = picture ? picture->height : 1;
                    for (const SlicePiece& p : nineSlice(c.rect, c.uv, border, tw, th))
                        quad(p.screen, p.uv, c.clip, colour, id ? Picture : Fill);
                    break;
                }
                case DrawKind::Text:
                    use(atlasTexture_);
                    for (const GlyphQuad& g : *glyphs)
                        quad({g.x0, g.y0, g.x1 - g.x0, g.y1 - g.y0}, {g.u0, g.v0, g.u1 - g.u0, g.v1 - g.v0}, c.clip,
                             colour, Coverage);
                    stats_.glyphs += static_cast<int>(glyphs->size());
                    break;
            }
        }
    // Sends the last batch while blending and the vertex array are still set, and leaves the
    // vertex list empty for the next frame.
    flush();
    gl_.Disable(GL_BLEND);
    gl_.BindVertexArray(0);
}

}  // namespace st
