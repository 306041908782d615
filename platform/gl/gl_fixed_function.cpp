// The fixed-function pipeline: one GLSL program per state combination, the world matrices
// multiplied by the view and uploaded as a 256-entry palette, raster states from the render states.
#include "platform/gl/gl_fixed_function.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>

#include "platform/gl/gl_resources.h"
#include "platform/gl/gl_shader.h"
#include "platform/gl/gl_vertex_layout.h"

namespace {
// program() attaches the blocks named WorldViewPalette and NormalPalette to these binding points,
// and draw binds the buffers to the same points.
constexpr GLuint kWorldViewBinding = 0;
constexpr GLuint kNormalBinding = 1;
// 256 matrices of 16 four-byte floats each.
constexpr GLsizeiptr kPaletteBytes = kWorldMatrixCount * sizeof(D3DMATRIX);  // 16384

// a x b in the row-vector convention (a applies first).
D3DMATRIX multiply(const D3DMATRIX& a, const D3DMATRIX& b) {
    // Entry (i, j) is row i of a dotted with column j of b. With row vectors, v·a·b applies a
    // first, so world × view maps model space to camera space.
    D3DMATRIX r;
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j)
            r.m[i][j] = a.m[i][0] * b.m[0][j] + a.m[i][1] * b.m[1][j] + a.m[i][2] * b.m[2][j] +
                        a.m[i][3] * b.m[3][j];
    return r;
}

// The matrix that carries normals: the inverse transpose of the upper 3x3. A singular matrix
// gets its cofactor matrix, which points the same way where an inverse exists.
D3DMATRIX normalMatrix(const D3DMATRIX& m) {
    // Inverse transpose equals cofactors divided by the determinant. A uniform scale of 2 gives
    // cofactors of 4 on the diagonal and a determinant of 8, so the result is 0.5 on the diagonal.
    // The translation row and column stay zero, apart from _44.
    const float a = m._11, b = m._12, c = m._13;
    const float d = m._21, e = m._22, f = m._23;
    const float g = m._31, h = m._32, i = m._33;
    const float cof[3][3] = {{e * i - f * h, f * g - d * i, d * h - e * g},
                             {c * h - b * i, a * i - c * g, b * g - a * h},
                             {b * f - c * e, c * d - a * f, a * e - b * d}};
    // The determinant is expanded along the first row.
    const float det = a * cof[0][0] + b * cof[0][1] + c * cof[0][2];
    const float scale = (det != 0.0f && std::isfinite(det)) ? 1.0f / det : 1.0f;
    D3DMATRIX r{};
    for (int row = 0; row < 3; ++row)
        for (int col = 0; col < 3; ++col) r.m[row][col] = cof[row][col] * scale;
    r._44 = 1.0f;
    return r;
}

// Unknown values, including ALWAYS, fall through to GL_ALWAYS.
GLenum compareFunction(uint32_t func) {
    switch (func) {
        case D3DCMP_NEVER:
            return GL_NEVER;
        case D3DCMP_LESS:
            return GL_LESS;
        case D3DCMP_EQUAL:
            return GL_EQUAL;
        case D3DCMP_LESSEQUAL:
            return GL_LEQUAL;
        case D3DCMP_GREATER:
            return GL_GREATER;
        case D3DCMP_NOTEQUAL:
            return GL_NOTEQUAL;
        case D3DCMP_GREATEREQUAL:
            return GL_GEQUAL;
        default:
            return GL_ALWAYS;
    }
}

// Any value not listed becomes GL_ONE.
GLenum blendFactor(uint32_t blend) {
    switch (blend) {
        case D3DBLEND_ZERO:
            return GL_ZERO;
        case D3DBLEND_ONE:
            return GL_ONE;
        case D3DBLEND_SRCCOLOR:
            return GL_SRC_COLOR;
        case D3DBLEND_INVSRCCOLOR:
            return GL_ONE_MINUS_SRC_COLOR;
        case D3DBLEND_SRCALPHA:
            return GL_SRC_ALPHA;
        case D3DBLEND_INVSRCALPHA:
            return GL_ONE_MINUS_SRC_ALPHA;
        case D3DBLEND_DESTALPHA:
            return GL_DST_ALPHA;
        case D3DBLEND_INVDESTALPHA:
            return GL_ONE_MINUS_DST_ALPHA;
        case D3DBLEND_DESTCOLOR:
            return GL_DST_COLOR;
        case D3DBLEND_INVDESTCOLOR:
            return GL_ONE_MINUS_DST_COLOR;
        case 11:
            return GL_SRC_ALPHA_SATURATE;  // D3DBLEND_SRCALPHASAT
        default:
            return GL_ONE;
    }
}

// The mip filter state is not read here.
GLint textureFilter(uint32_t filter) {
    return filter >= D3DTEXF_LINEAR ? GL_LINEAR : GL_NEAREST;
}

// Uses the vertex colour only if the layout carries it; otherwise the material colour is used.
ColourSource colourSource(uint32_t source, const VertexLayout& layout) {
    if (source == D3DMCS_COLOR1 && layout.diffuse) return ColourSource::kDiffuse;
    if (source == D3DMCS_COLOR2 && layout.specular) return ColourSource::kSpecular;
    return ColourSource::kMaterial;
}

// Whether an alpha of 255 passes the alpha test `func` against `reference`.
bool alphaPasses(uint32_t func, uint32_t reference) {
    // The reference is already masked to 0..255 by the caller, so LESS never passes and
    // GREATEREQUAL always does. With reference 128, GREATER passes.
    switch (func) {
        case D3DCMP_LESS:
            return 255 < reference;
        case D3DCMP_EQUAL:
            return reference == 255;
        case D3DCMP_LESSEQUAL:
            return 255 <= reference;
        case D3DCMP_GREATER:
            return 255 > reference;
        case D3DCMP_NOTEQUAL:
            return reference != 255;
        case D3DCMP_GREATEREQUAL:
            return true;
        default:
            return false;  // D3DCMP_NEVER
    }
}

// Only directional lights are drawn; the system uses no other kind.
bool activeLight(const DeviceState& state, int i) {
    // Counted by keyFor and fed into setUniforms in index order, so the two must agree.
    return state.lightEnabled[i] && state.lights[i].Type == D3DLIGHT_DIRECTIONAL;
}

// Whether the specular colour added after texturing is 0 for every vertex, whatever the
// lights: then leaving it out changes no pixel (texture x diffuse is at most 1 already).
bool specularIsZero(const DeviceState& state, const PipelineKey& key) {
    // Unlit, the vertex's specular colour counts as zero only when the layout has none.
    if (!key.lighting) return !key.specular;  // unlit, it is the vertex's specular colour or 0
    if (key.specularSource != ColourSource::kMaterial) return false;
    const D3DMATERIAL8& m = state.material;
    if (m.Specular.r != 0.0f || m.Specular.g != 0.0f || m.Specular.b != 0.0f) return false;
    // The highlight must stay finite, for 0 x infinity is not 0: a power from 0 to 10^6 keeps
    // it so for N.H up to a rounding above 1, and the lights' own colours must be finite.
    if (!(m.Power >= 0.0f && m.Power <= 1e6f)) return false;
    // Inactive lights cannot contribute, so only active ones need finite colours.
    for (int i = 0; i < kMaxLights; ++i) {
        const D3DCOLORVALUE& c = state.lights[i].Specular;
        if (activeLight(state, i) &&
            !(std::isfinite(c.r) && std::isfinite(c.g) && std::isfinite(c.b)))
            return false;
    }
    return true;
}
}  // namespace

GlFixedFunction::GlFixedFunction() {
    // Set when neither GL 4.5 nor ARB_clip_control is available, and carried into each key as
    // remapDepth.
    remapDepth_ = !(epoxy_gl_version() >= 45 || epoxy_has_gl_extension("GL_ARB_clip_control"));
    glGenVertexArrays(1, &vertexArray_);
    glGenBuffers(1, &worldViewBuffer_);
    glGenBuffers(1, &normalBuffer_);
    // Both palettes get the full 16384 bytes up front, and uploadPalette replaces them in the same
    // size.
    for (GLuint buffer : {worldViewBuffer_, normalBuffer_}) {
        glBindBuffer(GL_UNIFORM_BUFFER, buffer);
        glBufferData(GL_UNIFORM_BUFFER, kPaletteBytes, nullptr, GL_DYNAMIC_DRAW);
    }
    glBindBuffer(GL_UNIFORM_BUFFER, 0);
    // One sampler shared by every draw. Only the filters change per draw; wrapping stays repeat.
    glGenSamplers(1, &sampler_);
    glSamplerParameteri(sampler_, GL_TEXTURE_WRAP_S, GL_REPEAT);
    glSamplerParameteri(sampler_, GL_TEXTURE_WRAP_T, GL_REPEAT);
}

// Names of zero are skipped, so after forget() nothing is deleted.
GlFixedFunction::~GlFixedFunction() {
    for (auto& [key, p] : programs_)
        if (p.name) glDeleteProgram(p.name);
    if (sampler_) glDeleteSamplers(1, &sampler_);
    if (normalBuffer_) glDeleteBuffers(1, &normalBuffer_);
    if (worldViewBuffer_) glDeleteBuffers(1, &worldViewBuffer_);
    if (vertexArray_) glDeleteVertexArrays(1, &vertexArray_);
}

// Drops every name without deleting it, and clearing programs_ makes program() build each one
// afresh.
void GlFixedFunction::forget() {
    programs_.clear();
    vertexArray_ = worldViewBuffer_ = normalBuffer_ = sampler_ = 0;
}

// Collects everything that changes the generated shaders, so draws with equal keys share one
// program.
PipelineKey GlFixedFunction::keyFor(const DeviceState& state, const VertexLayout& layout) const {
    const auto& rs = state.renderStates;
    PipelineKey key;
    key.normal = layout.normal;
    key.diffuse = layout.diffuse;
    key.specular = layout.specular;
    key.texCoord = layout.texCoordSets > 0;
    // Weights beyond four are ignored.
    key.vertexWeights = std::min(layout.weightCount, 4);

    // D3DVBF_2WEIGHTS gives three blend matrices. Indexed blending also needs palette indices in
    // the vertex.
    const uint32_t blend = rs[D3DRS_VERTEXBLEND];
    if (blend >= D3DVBF_1WEIGHTS && blend <= D3DVBF_3WEIGHTS) {
        key.blendMatrices = static_cast<int>(blend) + 1;
        key.indexed = rs[D3DRS_INDEXEDVERTEXBLENDENABLE] && layout.paletteIndices;
    } else if (blend == D3DVBF_0WEIGHTS) {
        // One matrix at full weight: the vertex's first index when blending is indexed.
        key.indexed = rs[D3DRS_INDEXEDVERTEXBLENDENABLE] && layout.paletteIndices;
    }
    // A single matrix needs no weights, so dropping them lets such draws share a program.
    if (key.blendMatrices == 1) key.vertexWeights = 0;

    key.lighting = rs[D3DRS_LIGHTING] != 0;
    key.specularEnable = rs[D3DRS_SPECULARENABLE] != 0;
    if (key.lighting) {
        // Counts only enabled directional lights.
        for (int i = 0; i < kMaxLights; ++i) key.lightCount += activeLight(state, i) ? 1 : 0;
        key.normalizeNormals = rs[D3DRS_NORMALIZENORMALS] != 0;
        key.localViewer = rs[D3DRS_LOCALVIEWER] != 0;
        // Vertex colours replace material colours only while COLORVERTEX is set.
        if (rs[D3DRS_COLORVERTEX]) {
            key.diffuseSource = colourSource(rs[D3DRS_DIFFUSEMATERIALSOURCE], layout);
            key.ambientSource = colourSource(rs[D3DRS_AMBIENTMATERIALSOURCE], layout);
            key.specularSource = colourSource(rs[D3DRS_SPECULARMATERIALSOURCE], layout);
            key.emissiveSource = colourSource(rs[D3DRS_EMISSIVEMATERIALSOURCE], layout);
        }
    }
    key.flat = rs[D3DRS_SHADEMODE] == D3DSHADE_FLAT;
    // Only stage 0's texture is used; texture coordinates count only when it is bound.
    key.textured = state.textures[0] != nullptr;
    if (!key.textured) key.texCoord = false;
    const uint32_t alphaFunc = rs[D3DRS_ALPHAFUNC];
    // alphaFunc stays 0, meaning no test, when the test is off or the function is ALWAYS or
    // unknown.
    if (rs[D3DRS_ALPHATESTENABLE] && alphaFunc >= D3DCMP_NEVER && alphaFunc < D3DCMP_ALWAYS)
        key.alphaFunc = alphaFunc;
    key.remapDepth = remapDepth_;
    return key;
}

// Failed builds are cached with name 0, so a bad combination is compiled and logged only once, and
// returns null every time.
const GlFixedFunction::Program* GlFixedFunction::program(const PipelineKey& key) {
    const uint64_t packed = key.packed();
    auto found = programs_.find(packed);
    if (found != programs_.end()) return found->second.name ? &found->second : nullptr;

    Program p;
    std::string log;
    p.name = buildProgram(fixedFunctionVertexShader(key), fixedFunctionFragmentShader(key), &log);
    if (!p.name) {
        std::fprintf(stderr, "fixed-function shader: %s\n", log.c_str());
        programs_.emplace(packed, p);
        return nullptr;
    }
    // A shader without a block reports GL_INVALID_INDEX, and the binding is skipped.
    const GLuint worldView = glGetUniformBlockIndex(p.name, "WorldViewPalette");
    if (worldView != GL_INVALID_INDEX) glUniformBlockBinding(p.name, worldView, kWorldViewBinding);
    const GLuint normals = glGetUniformBlockIndex(p.name, "NormalPalette");
    if (normals != GL_INVALID_INDEX) glUniformBlockBinding(p.name, normals, kNormalBinding);
    // Uniforms the shader lacks come back as -1, which the glUniform calls in setUniforms quietly
    // ignore.
    auto at = [&](const char* name) { return glGetUniformLocation(p.name, name); };
    p.projection = at("projection");
    p.pixelOffset = at("pixelOffset");
    p.materialDiffuse = at("materialDiffuse");
    p.materialAmbient = at("materialAmbient");
    p.materialSpecular = at("materialSpecular");
    p.materialEmissive = at("materialEmissive");
    p.materialPower = at("materialPower");
    p.ambientLight = at("ambientLight");
    p.lightDirection = at("lightDirection");
    p.lightDiffuse = at("lightDiffuse");
    p.lightSpecular = at("lightSpecular");
    p.image = at("image");
    p.alphaRef = at("alphaRef");
    // glUniform1i acts on the current program. Unit 0 matches the GL_TEXTURE0 and sampler bound in
    // draw.
    glUseProgram(p.name);
    if (p.image >= 0) glUniform1i(p.image, 0);
    return &programs_.emplace(packed, p).first->second;
}

// Skips the upload when the transforms are unchanged and enough matrices are already up. For
// example, after 4 matrices a request for 3 is skipped, while a request for 10 recomputes and
// uploads all 10.
void GlFixedFunction::uploadPalette(const DeviceState& state, int count) {
    count = std::clamp(count, 1, static_cast<int>(kWorldMatrixCount));
    if (state.transformGeneration == uploadedGeneration_ && count <= uploadedCount_) return;
    for (int i = 0; i < count; ++i) {
        // World before view, giving camera-space matrices.
        worldView_[i] = multiply(state.world[i], state.view);
        normals_[i] = normalMatrix(worldView_[i]);
    }
    // Fresh storage each time (the rest of the 16384 bytes left undefined), so that the
    // driver need not wait for earlier draws that still read the old matrices.
    const auto bytes = static_cast<GLsizeiptr>(count * sizeof(D3DMATRIX));
    for (auto [buffer, data] : {std::pair{worldViewBuffer_, worldView_.data()},
                                std::pair{normalBuffer_, normals_.data()}}) {
        glBindBuffer(GL_UNIFORM_BUFFER, buffer);
        glBufferData(GL_UNIFORM_BUFFER, kPaletteBytes, nullptr, GL_STREAM_DRAW);
        glBufferSubData(GL_UNIFORM_BUFFER, 0, bytes, data);
    }
    glBindBuffer(GL_UNIFORM_BUFFER, 0);
    uploadedGeneration_ = state.transformGeneration;
    uploadedCount_ = count;
}

// The row-major matrix, read column-major because transpose is false, arrives transposed, which is
// the same transform for column vectors.
void GlFixedFunction::setUniforms(const Program& p, const PipelineKey& key,
                                  const DeviceState& state) {
    glUniformMatrix4fv(p.projection, 1, GL_FALSE, &state.projection._11);
    // Half a pixel in clip units, since a pixel spans 2/Width; width 640 gives 0.0015625. A zero
    // viewport size counts as 1.
    glUniform2f(p.pixelOffset, 1.0f / static_cast<float>(std::max(state.viewport.Width, 1u)),
                -1.0f / static_cast<float>(std::max(state.viewport.Height, 1u)));
    if (key.alphaFunc)
        glUniform1f(p.alphaRef, static_cast<float>(state.renderStates[D3DRS_ALPHAREF] & 0xFF));
    if (!key.lighting) return;

    const D3DMATERIAL8& m = state.material;
    glUniform4fv(p.materialDiffuse, 1, &m.Diffuse.r);
    glUniform4fv(p.materialAmbient, 1, &m.Ambient.r);
    glUniform4fv(p.materialSpecular, 1, &m.Specular.r);
    glUniform4fv(p.materialEmissive, 1, &m.Emissive.r);
    glUniform1f(p.materialPower, m.Power);

    // D3DCOLOR keeps red in bits 16–23, so 0x00FF8000 gives about (1, 0.502, 0).
    const uint32_t global = state.renderStates[D3DRS_AMBIENT];
    float ambient[3] = {((global >> 16) & 0xFF) / 255.0f, ((global >> 8) & 0xFF) / 255.0f,
                        (global & 0xFF) / 255.0f};
    float directions[kMaxLights][3], diffuse[kMaxLights][3], specular[kMaxLights][3];
    int n = 0;
    const D3DMATRIX& v = state.view;
    for (int i = 0; i < kMaxLights; ++i) {
        if (!activeLight(state, i)) continue;
        const D3DLIGHT8& light = state.lights[i];
        // The ambient colours of active lights add to the global ambient.
        ambient[0] += light.Ambient.r;
        ambient[1] += light.Ambient.g;
        ambient[2] += light.Ambient.b;
        // Towards the light, in camera space.
        const D3DVECTOR& d = light.Direction;
        // Direction is multiplied as a row vector by the view's 3×3 part and negated, so it points
        // from the surface toward the light.
        float x = -(d.x * v._11 + d.y * v._21 + d.z * v._31);
        float y = -(d.x * v._12 + d.y * v._22 + d.z * v._32);
        float z = -(d.x * v._13 + d.y * v._23 + d.z * v._33);
        const float length = std::sqrt(x * x + y * y + z * z);
        // A zero direction stays zero rather than dividing by zero.
        if (length > 0.0f) x /= length, y /= length, z /= length;
        // Active lights are packed into slots 0 to n - 1, so gaps between enabled indices
        // disappear.
        directions[n][0] = x, directions[n][1] = y, directions[n][2] = z;
        diffuse[n][0] = light.Diffuse.r, diffuse[n][1] = light.Diffuse.g,
        diffuse[n][2] = light.Diffuse.b;
        specular[n][0] = light.Specular.r, specular[n][1] = light.Specular.g,
        specular[n][2] = light.Specular.b;
        ++n;
    }
    glUniform3fv(p.ambientLight, 1, ambient);
    // With no active lights the arrays are left as they were.
    if (n > 0) {
        glUniform3fv(p.lightDirection, n, &directions[0][0]);
        glUniform3fv(p.lightDiffuse, n, &diffuse[0][0]);
        glUniform3fv(p.lightSpecular, n, &specular[0][0]);
    }
}

// Attribute locations 0 to 6 are fixed per kind. All are disabled first because one vertex array
// object serves every layout.
void GlFixedFunction::bindVertices(const VertexLayout& layout, uint32_t stride) {
    auto offset = [](uint32_t bytes) {
        return reinterpret_cast<const void*>(static_cast<uintptr_t>(bytes));
    };
    const auto s = static_cast<GLsizei>(stride);
    for (GLuint i = 0; i <= 6; ++i) glDisableVertexAttribArray(i);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, s, offset(0));
    if (layout.weightCount > 0) {
        glEnableVertexAttribArray(1);
        glVertexAttribPointer(1, std::min(layout.weightCount, 4), GL_FLOAT, GL_FALSE, s,
                              offset(layout.weightOffset));
    }
    if (layout.paletteIndices) {
        glEnableVertexAttribArray(2);
        // An integer pointer, so the four palette bytes arrive unnormalised for indexing.
        glVertexAttribIPointer(2, 4, GL_UNSIGNED_BYTE, s, offset(layout.indexOffset));
    }
    if (layout.normal) {
        glEnableVertexAttribArray(3);
        glVertexAttribPointer(3, 3, GL_FLOAT, GL_FALSE, s, offset(layout.normalOffset));
    }
    // D3DCOLOR is stored as bytes B, G, R, A.
    if (layout.diffuse) {
        glEnableVertexAttribArray(4);
        // Size GL_BGRA reorders the B, G, R, A bytes into RGBA and requires normalisation.
        glVertexAttribPointer(4, GL_BGRA, GL_UNSIGNED_BYTE, GL_TRUE, s,
                              offset(layout.diffuseOffset));
    }
    if (layout.specular) {
        glEnableVertexAttribArray(5);
        glVertexAttribPointer(5, GL_BGRA, GL_UNSIGNED_BYTE, GL_TRUE, s,
                              offset(layout.specularOffset));
    }
    if (layout.texCoordSets > 0) {
        glEnableVertexAttribArray(6);
        glVertexAttribPointer(6, 2, GL_FLOAT, GL_FALSE, s, offset(layout.texCoordOffset));
    }
}

// opaque lets source-over blending be skipped when the source alpha is 1 everywhere.
void GlFixedFunction::applyRasterStates(const DeviceState& state, bool opaque) {
    const auto& rs = state.renderStates;
    // The framebuffer is shown as OpenGL lays it out, so its windings are the screen's.
    switch (rs[D3DRS_CULLMODE]) {
        // Front is CCW in both cases: D3DCULL_CW culls back faces, so clockwise triangles are
        // removed, and D3DCULL_CCW culls front faces.
        case D3DCULL_CW:
            glEnable(GL_CULL_FACE);
            glFrontFace(GL_CCW);
            glCullFace(GL_BACK);
            break;
        case D3DCULL_CCW:
            glEnable(GL_CULL_FACE);
            glFrontFace(GL_CCW);
            glCullFace(GL_FRONT);
            break;
        default:
            glDisable(GL_CULL_FACE);
            break;
    }
    if (rs[D3DRS_ZENABLE]) {
        glEnable(GL_DEPTH_TEST);
        glDepthFunc(compareFunction(rs[D3DRS_ZFUNC]));
        glDepthMask(rs[D3DRS_ZWRITEENABLE] ? GL_TRUE : GL_FALSE);
    } else {
        glDisable(GL_DEPTH_TEST);
    }
    // Either pair writes an opaque source unchanged, which is why opaque draws may skip blending.
    const bool sourceOver =
        (rs[D3DRS_SRCBLEND] == D3DBLEND_SRCALPHA && rs[D3DRS_DESTBLEND] == D3DBLEND_INVSRCALPHA) ||
        (rs[D3DRS_SRCBLEND] == D3DBLEND_ONE && rs[D3DRS_DESTBLEND] == D3DBLEND_ZERO);
    if (rs[D3DRS_ALPHABLENDENABLE] && !(opaque && sourceOver)) {
        glEnable(GL_BLEND);
        glBlendFunc(blendFactor(rs[D3DRS_SRCBLEND]), blendFactor(rs[D3DRS_DESTBLEND]));
    } else {
        glDisable(GL_BLEND);
    }
    // The colour mask is restored, and flat shading takes its colour from the first vertex.
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    glProvokingVertex(GL_FIRST_VERTEX_CONVENTION);
}

// Resolves the layout and key, binds the texture, adjusts the key, gets the program, uploads
// matrices and uniforms, sets vertex and raster state, then draws. Returns INVALIDCALL for a bad
// layout or short stride, and E_FAIL when no program builds.
HRESULT GlFixedFunction::draw(const DeviceState& state, GlVertexBuffer& stream,
                              const GlDrawSpan& span) {
    // A nonzero vertex shader value is taken as the format code in place of the stream's own.
    const uint32_t fvf = state.vertexShader ? state.vertexShader : stream.format();
    const VertexLayout layout = vertexLayout(fvf);
    if (!layout.valid || state.streamStride < layout.size) return D3DERR_INVALIDCALL;
    PipelineKey key = keyFor(state, layout);
    // The texture goes up before the program is chosen: whether its alpha is 1 everywhere
    // is known only for the picture uploaded.
    auto* texture = key.textured ? static_cast<GlTexture*>(state.textures[0]) : nullptr;
    if (texture) {
        glActiveTexture(GL_TEXTURE0);
        texture->bind();
    }
    // Stage 0's alpha is the texture's, or 1 without one. Where it is 1 everywhere the usual
    // alpha test passes every pixel and source-alpha blending writes the source unchanged,
    // so both are left out: the same pixels, without reading the target back.
    const bool opaque = shortcuts_ && (!texture || texture->uploadedOpaque());
    // The test is dropped only when an alpha of 255 passes against the masked reference.
    if (opaque && key.alphaFunc &&
        alphaPasses(key.alphaFunc, state.renderStates[D3DRS_ALPHAREF] & 0xFF))
        key.alphaFunc = 0;
    if (shortcuts_ && key.specularEnable && specularIsZero(state, key)) key.specularEnable = false;
    const Program* p = program(key);
    if (!p) return E_FAIL;

    // Indexed blending needs every matrix up to the highest palette index the stream holds;
    // otherwise one per blend weight.
    const int matrices =
        key.indexed ? stream.highestPaletteIndex(state.streamStride, layout.indexOffset) + 1
                    : key.blendMatrices;
    uploadPalette(state, matrices);
    glBindBufferBase(GL_UNIFORM_BUFFER, kWorldViewBinding, worldViewBuffer_);
    glBindBufferBase(GL_UNIFORM_BUFFER, kNormalBinding, normalBuffer_);

    glUseProgram(p->name);
    setUniforms(*p, key, state);
    glBindVertexArray(vertexArray_);
    // The stream is bound before bindVertices, because attribute pointers capture the array buffer
    // bound when they are set.
    stream.bind();
    bindVertices(layout, state.streamStride);
    if (texture) {
        const auto& stage = state.stageStates[0];
        glSamplerParameteri(sampler_, GL_TEXTURE_MAG_FILTER,
                            textureFilter(stage[D3DTSS_MAGFILTER]));
        glSamplerParameteri(sampler_, GL_TEXTURE_MIN_FILTER,
                            textureFilter(stage[D3DTSS_MINFILTER]));
        glBindSampler(0, sampler_);
    }
    applyRasterStates(state, opaque);
    if (span.indices) {
        // Indexed, each vertex a triangle list shares is shaded once per batch of the draw.
        span.indices->bind();
        const uint32_t size = span.indices->indexSize();
        // The offset is in bytes: first 30 with 16-bit indices starts 60 bytes in.
        glDrawRangeElementsBaseVertex(
            GL_TRIANGLES, span.minIndex, span.maxIndex, static_cast<GLsizei>(span.count),
            size == 4 ? GL_UNSIGNED_INT : GL_UNSIGNED_SHORT,
            reinterpret_cast<const void*>(static_cast<uintptr_t>(span.first) * size),
            static_cast<GLint>(span.baseVertex));
    } else {
        glDrawArrays(GL_TRIANGLES, static_cast<GLint>(span.first),
                     static_cast<GLsizei>(span.count));
    }
    // The vertex array and sampler are unbound, so GL calls elsewhere cannot change this draw's
    // bindings.
    glBindVertexArray(0);
    if (texture) glBindSampler(0, 0);
    return D3D_OK;
}
