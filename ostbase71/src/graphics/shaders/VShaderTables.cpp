// The keyword tables of the shader-effect text format and the library
// start-up step that builds them.
#include "ostbase71/filesys/VFileSystemManager.h"
#include "ostbase71/graphics/shaders/VShaderFXLib.h"
#include "ostbase71/streams/IVFileStream.h"

#include "core/OstbaseStartup.h"

#include <cstdio>
#include <cstdlib>
#include <initializer_list>

// Ties the keywords of the text format to numbers, with one VShaderEnum table for each kind of
// setting. The entries of all tables share three heap arrays, so VShaderFXLib::Init runs
// RegisterAllEnums twice: once to count and, after allocating, once to fill. DeInit frees the
// arrays, so the tables have entries to look up only between the two calls. A static object at the
// end registers VShaderFXStartup's pair of functions as a start-up step while the program's static
// objects are being set up.
VShaderEnum VShaderFXLib::g_platform, VShaderFXLib::g_bool, VShaderFXLib::g_blendmode,
    VShaderFXLib::g_texgenmode, VShaderFXLib::g_texenvmode, VShaderFXLib::g_zfunction,
    VShaderFXLib::g_texturetype, VShaderFXLib::g_passtype, VShaderFXLib::g_lighttracking,
    VShaderFXLib::g_shadingmodel, VShaderFXLib::g_faceculling, VShaderFXLib::g_depthcomparison,
    VShaderFXLib::g_shader_operation, VShaderFXLib::g_shader_input,
    VShaderFXLib::g_shader_dotproduct, VShaderFXLib::g_shader_cullmode,
    VShaderFXLib::g_combiner_stage, VShaderFXLib::g_combiner_portion,
    VShaderFXLib::g_combiner_input, VShaderFXLib::g_combiner_variable,
    VShaderFXLib::g_combiner_mapping, VShaderFXLib::g_combiner_component_usage,
    VShaderFXLib::g_combiner_scale, VShaderFXLib::g_combiner_bias, VShaderFXLib::g_combiner_output,
    VShaderFXLib::g_combiner_operation, VShaderFXLib::g_combiner_final_input,
    VShaderFXLib::g_combiner_final_variable, VShaderFXLib::g_combiner_final_mapping,
    VShaderFXLib::g_vp_matrixtracking, VShaderFXLib::g_vp_syntax, VShaderFXLib::g_fs_syntax,
    VShaderFXLib::g_shader_modifier, VShaderFXLib::g_stage_modifier;

// One block for the keyword text of all tables, g_TextMemSize bytes long; null until Init
// allocates it and again after DeInit.
char* VShaderFXLib::g_EnumText = nullptr;
// One pointer for each entry, counted over all tables. It has as many elements as g_EnumValue.
char** VShaderFXLib::g_EnumEntry = nullptr;
unsigned* VShaderFXLib::g_EnumValue = nullptr;
// Both a result and a position: after the first pass it gives the array sizes, then Init sets it
// back to 0 for the second. g_TextMemSize is used in the same way.
int VShaderFXLib::g_NumEntries = 0;
int VShaderFXLib::g_TextMemSize = 0;

namespace {

struct Keyword {
  const char* name;
  unsigned value;
};

// Rows are registered in the order listed. The list itself is a temporary that ends with the call,
// but the names in it are string literals and stay.
void Register(VShaderEnum& table, std::initializer_list<Keyword> keywords) {
  for (const Keyword& k : keywords) table.RegisterEnum(k.name, k.value);
}

// For a named array, which an initializer_list parameter cannot take. N is deduced from the
// argument, so a row added to the array needs no count changed.
template <size_t N>
void RegisterArray(VShaderEnum& table, const Keyword (&keywords)[N]) {
  for (const Keyword& k : keywords) table.RegisterEnum(k.name, k.value);
}

// The texture registers 0..7 appear in several tables.
void RegisterTextures(VShaderEnum& table) {
  // The buffer is overwritten on every turn and gone after the call, so a table must not rely on
  // the pointer it is handed. "texture7" needs nine bytes with its terminator.
  char name[16];
  for (unsigned i = 0; i < 8; ++i) {
    std::snprintf(name, sizeof(name), "texture%u", i);
    // For example texture3 gets 0x84C0 + 3 = 0x84C3.
    table.RegisterEnum(name, 0x84C0 + i);
  }
}

// Shared by g_shader_dotproduct and g_combiner_mapping, so a change here reaches both.
// g_combiner_final_mapping lists just the first two rows for itself.
constexpr Keyword kDotMappings[] = {{"unsigned_identity", 0x8536}, {"unsigned_invert", 0x8537},
                                    {"expand_normal", 0x8538},     {"expand_negate", 0x8539},
                                    {"half_bias_normal", 0x853A},  {"half_bias_negate", 0x853B},
                                    {"signed_identity", 0x853C},   {"signed_negate", 0x853D}};

// Follows "zero" and the texture names in both g_combiner_input and g_combiner_final_input; the
// latter adds two more rows after it.
constexpr Keyword kCombinerInputTail[] = {{"primary_color", 0x852C},
                                          {"secondary_color", 0x852D},
                                          {"constant_color0", 0x852A},
                                          {"constant_color1", 0x852B},
                                          {"spare0", 0x852E},
                                          {"spare1", 0x852F},
                                          {"fog", 0xB60}};

// g_combiner_final_variable takes these four and adds variable_e to variable_g, so a to d have the
// same numbers in both tables.
constexpr Keyword kVariables[] = {
    {"variable_a", 0x8523}, {"variable_b", 0x8524}, {"variable_c", 0x8525}, {"variable_d", 0x8526}};

// Fills the table of shader-wide settings. Literal rows and counted runs take turns, and that
// order is the order of registration. The numbers do not rise steadily, so none can be worked out
// from a row's position.
void RegisterShaderModifiers(VShaderEnum& t) {
  char name[32];
  Register(t, {{"usecombiners", 0x10000C00},
               {"usevertexprg", 0x10000D00},
               {"useworldvp", 0x10000E00},
               {"numcustomparams", 0x10000F00},
               {"modelviewtracking", 0x10001200},
               {"projectiontracking", 0x10001300},
               {"modelviewprojectiontracking", 0x10001400},
               // Shares the value of projectiontracking: it reads as that
               // modifier and is written back under its name.
               {"texturetracking", 0x10001300},
               {"lightsourcepos", 0x10001500},
               {"lightsourcecol", 0x10001600},
               {"lighttracking", 0x10001700}});
  // The name carries the register number while the value counts from 0: c[50] gets 0x10001800 + 2
  // = 0x10001802. These are the same names that WriteShader prints for customconst.
  for (unsigned n = 48; n <= 63; ++n) {
    std::snprintf(name, sizeof(name), "c[%u]", n);
    t.RegisterEnum(name, 0x10001800 + (n - 48));
  }
  Register(t, {{"usefragmentshader", 0x10006000},
               {"numfragmentconst", 0x10006001},
               {"fragmentscale_bitmask", 0x10006002}});
  for (unsigned n = 0; n < 8; ++n) {
    std::snprintf(name, sizeof(name), "fragmentconst%u", n);
    t.RegisterEnum(name, 0x10007000 + n);
  }
  Register(t, {{"numstages", 0x10002000},
               {"renderbasepass", 0x10002100},
               {"passtype", 0x10000600},
               {"usecolors", 0x10000B00},
               {"primarycolor", 0x10002200},
               {"secondarycolor", 0x10002300},
               {"useblending", 0x10000900},
               {"blendfunc", 0x10000A00},
               {"alphatest", 0x10000910},
               {"alphathreshold", 0x10000920},
               {"writezbuffer", 0x10000400},
               {"zfunction", 0x10000500},
               {"faceculling", 0x10002400},
               {"shading", 0x10002500},
               {"depthoffset", 0x10002600},
               {"usefog", 0x10000300},
               {"uselighting", 0x10000200},
               {"usenormals", 0x10000100},
               {"dynamic", 0x10002700},
               {"detailpassdistance", 0x10002800},
               {"cutoffcloser", 0x10000800},
               {"cutofffurther", 0x10000700},
               {"shadowpass", 0x10002900},
               {"fogpass", 0x10002A00},
               {"projectedlightpass", 0x10002B00},
               {"envmappass", 0x10002C00}});
  // The names count in decimal, the values read in hexadecimal: additionalparam10 gets 0x1000300A.
  // The run ends at 0x1000300F, below additionalparams at 0x10004000.
  for (unsigned n = 0; n < 16; ++n) {
    std::snprintf(name, sizeof(name), "additionalparam%u", n);
    t.RegisterEnum(name, 0x10003000 + n);
  }
  // The alpha and luminance rows sit 4 and 5 above their colour: primarycolor is 0x10002200,
  // primaryalpha 0x10002204 and primaryluminance 0x10002205. A new number has to keep clear of
  // such small steps as well.
  Register(t, {{"additionalparams", 0x10004000},
               {"primaryalpha", 0x10002204},
               {"primaryluminance", 0x10002205},
               {"secondaryalpha", 0x10002304},
               {"secondaryluminance", 0x10002305},
               {"lightsourcekey", 0x10001701},
               {"lightsourceindex", 0x10001702},
               {"combinercolor0", 0x10005000},
               {"combinercolor1", 0x10005001},
               {"combinercolor0alpha", 0x10005002},
               {"combinercolor1alpha", 0x10005003}});
}

// Stage settings are numbered from 0x20000000 up and shader settings from 0x10000000, so the two
// tables have no value in common and a number alone tells which kind it is.
constexpr Keyword kStageModifiers[] = {{"texturetype", 0x20000200},
                                       {"envmode", 0x20000300},
                                       {"envcolor", 0x20000400},
                                       {"texgen_s", 0x20000500},
                                       {"texgen_t", 0x20000600},
                                       {"texgen_r", 0x20000700},
                                       {"texgen_q", 0x20000800},
                                       {"plane_s", 0x20000900},
                                       {"plane_t", 0x20000A00},
                                       {"plane_r", 0x20000B00},
                                       {"plane_q", 0x20000C00},
                                       {"texturescroll", 0x20000D00},
                                       {"texturematrix", 0x20001000},
                                       {"texturerotation", 0x20003000},
                                       {"texrot_center", 0x20003100},
                                       {"texrot_scale", 0x20003300},
                                       {"texrot_angle", 0x20003500},
                                       {"texrot_v_angle", 0x20003600},
                                       {"usepixelshader", 0x20004000},
                                       {"shaderoperation", 0x20004100},
                                       {"shaderinput", 0x20004200},
                                       {"shaderdotproduct", 0x20004300},
                                       {"shadercullmode", 0x20004400},
                                       {"shaderbias", 0x20004500},
                                       {"shaderscale", 0x20004600},
                                       {"shadermatrix", 0x20004700},
                                       {"shaderconsteyepos", 0x20004800},
                                       {"textureindex", 0x20000100},
                                       {"texturestring", 0x20000E00},
                                       {"texturefilename", 0x20000F00},
                                       {"texture_translate", 0x20001200},
                                       {"texture_scale", 0x20001100},
                                       {"cubemap_entitykey", 0x20002500},
                                       {"perstage_combinercolor0", 0x20005000},
                                       {"perstage_combinercolor1", 0x20005100},
                                       {"shadermatrix_scale", 0x20004900}};

}  // namespace

// Init calls this twice, and both passes must register the same rows, or the arrays sized by the
// first would not fit the second. A table is described by a first index and a count, so its rows
// have to go in as one unbroken run: finish one table before starting the next.
void VShaderFXLib::RegisterAllEnums() {
  using L = VShaderFXLib;
  // WriteOSFFile tests m_iPlatform against a plain 1 for xboxdx, so the number here has to stay in
  // step with it.
  Register(L::g_platform, {{"opengl", 0}, {"xboxdx", 1}});
  Register(L::g_bool, {{"false", 0}, {"true", 1}});
  // Each row states its own number, which need not follow the order of the list: dst_color is 2
  // but comes ninth. Moving a row changes no number.
  Register(L::g_blendmode, {{"zero", 0},
                            {"one", 1},
                            {"src_color", 3},
                            {"one_minus_src_color", 5},
                            {"src_alpha", 6},
                            {"one_minus_src_alpha", 7},
                            {"dst_alpha", 8},
                            {"one_minus_dst_alpha", 9},
                            {"dst_color", 2},
                            {"one_minus_dst_color", 4},
                            {"src_alpha_saturate", 10}});
  // 6, 7 and 9 have no keyword in this table.
  Register(L::g_texgenmode, {{"standard", 0},
                             {"object_linear", 1},
                             {"eye_linear", 2},
                             {"sphere_map", 3},
                             {"reflection_map", 5},
                             {"normal_map", 4},
                             {"tangent_vector", 8},
                             {"channel0", 10},
                             {"channel1", 11},
                             {"channel2", 12},
                             {"channel3", 13}});
  Register(L::g_texenvmode, {{"default", 0},
                             {"replace", 2},
                             {"modulate", 3},
                             {"add", 5},
                             {"decal", 1},
                             {"blend", 4},
                             {"modulate2x", 6},
                             {"modulate4x", 7},
                             {"subtract", 8}});
  // Covers 0 to 8 without a gap. g_shader_cullmode has eight of the same words under other
  // numbers, so the tables cannot stand in for each other: less is 3 here and 0x201 there.
  Register(L::g_zfunction, {{"default", 0},
                            {"never", 1},
                            {"less", 3},
                            {"equal", 5},
                            {"less_or_equal", 4},
                            {"greater", 7},
                            {"not_equal", 8},
                            {"greater_or_equal", 6},
                            {"always", 2}});
  Register(L::g_texturetype, {{"no_texture", 0},
                              {"base_texture", 1},
                              {"lightmap", 2},
                              {"shadowmap", 3},
                              {"texture_index", 5},
                              {"cubemap", 6},
                              {"shader_texture", 4},
                              {"surface_shader_texture", 7},
                              {"normalmap", 9},
                              {"envmap", 8},
                              {"pbuffer", 10}});
  Register(L::g_passtype, {{"pre_basetex", 1}, {"post_basetex", 2}});
  Register(L::g_lighttracking, {{"none", 0}, {"const", 1}, {"key", 2}, {"eye", 4}, {"average", 3}});
  Register(L::g_shadingmodel, {{"default", 0}, {"flat", 2}, {"smooth", 1}});
  Register(L::g_faceculling, {{"none", 0}, {"back", 2}, {"front", 1}, {"front_and_back", 3}});
  // Two of the g_zfunction comparisons under the same numbers, 4 and 6; the other comparisons have
  // no keyword here.
  Register(L::g_depthcomparison, {{"less_or_equal", 4}, {"greater_or_equal", 6}});
  Register(L::g_shader_operation, {{"none", 0},
                                   {"texture2D", 0xDE1},
                                   {"cubemap", 0x8513},
                                   {"passthrough", 0x86E6},
                                   {"offset2d", 0x86E8},
                                   {"offset2d_scale", 0x86E2},
                                   {"dependent2d_ar", 0x86E9},
                                   {"dependent2d_gb", 0x86EA},
                                   {"isotropic", 0x86EB},
                                   {"dotproduct", 0x86EC},
                                   {"dotproduct2d", 0x86EE},
                                   {"dotproduct_cubemap", 0x86F0},
                                   {"dotproduct_reflect_cubemap", 0x86F2},
                                   {"dotproduct_const_eye_reflect_cubemap", 0x86F3},
                                   {"dotproduct_diffuse_cubemap", 0x86F1},
                                   {"dotproduct_depth_replace", 0x86ED}});
  L::g_shader_input.RegisterEnum("none", 0);
  RegisterTextures(L::g_shader_input);
  RegisterArray(L::g_shader_dotproduct, kDotMappings);
  Register(L::g_shader_cullmode, {{"none", 0},
                                  {"never", 0x200},
                                  {"less", 0x201},
                                  {"equal", 0x202},
                                  {"less_or_equal", 0x203},
                                  {"greater", 0x204},
                                  {"not_equal", 0x205},
                                  {"greater_or_equal", 0x206},
                                  {"always", 0x207}});
  // Gives combiner0 to combiner7; combiner5 gets 0x8550 + 5 = 0x8555.
  for (unsigned i = 0; i < 8; ++i) {
    char name[16];
    std::snprintf(name, sizeof(name), "combiner%u", i);
    L::g_combiner_stage.RegisterEnum(name, 0x8550 + i);
  }
  Register(L::g_combiner_portion, {{"rgb", 0x1907}, {"alpha", 0x1906}});
  L::g_combiner_input.RegisterEnum("zero", 0);
  RegisterTextures(L::g_combiner_input);
  RegisterArray(L::g_combiner_input, kCombinerInputTail);
  RegisterArray(L::g_combiner_variable, kVariables);
  RegisterArray(L::g_combiner_mapping, kDotMappings);
  Register(L::g_combiner_component_usage, {{"rgb", 0x1907}, {"blue", 0x1905}, {"alpha", 0x1906}});
  Register(L::g_combiner_scale, {{"none", 0},
                                 {"scale_by_two", 0x853E},
                                 {"scale_by_four", 0x853F},
                                 {"scale_by_one_half", 0x8540}});
  Register(L::g_combiner_bias, {{"none", 0}, {"bias_by_negative_one_half", 0x8541}});
  // The colour and spare rows have the same numbers as in kCombinerInputTail, so a register goes
  // by one number as input and as output.
  Register(L::g_combiner_output, {{"discard", 0x8530},
                                  {"primary_color", 0x852C},
                                  {"secondary_color", 0x852D},
                                  {"spare0", 0x852E},
                                  {"spare1", 0x852F}});
  RegisterTextures(L::g_combiner_output);
  // The low half of a number follows the pairs in the name: 1 for a and b, 2 for c and d, 3 for
  // both. So ab_plus_cd, 0x20003, and ab_mux_cd, 0x30003, differ just in the upper half.
  Register(L::g_combiner_operation, {{"a_times_b", 1},
                                     {"c_times_d", 2},
                                     {"ab_plus_cd", 0x20003},
                                     {"a_dot_b", 0x10001},
                                     {"c_dot_d", 0x10002},
                                     {"ab_mux_cd", 0x30003}});
  // Built like g_combiner_input from zero, the textures and the shared tail; the last two rows are
  // found in this table alone.
  L::g_combiner_final_input.RegisterEnum("zero", 0);
  RegisterTextures(L::g_combiner_final_input);
  RegisterArray(L::g_combiner_final_input, kCombinerInputTail);
  Register(L::g_combiner_final_input,
           {{"e_times_f", 0x8531}, {"spare0_plus_secondary_color", 0x8532}});
  RegisterArray(L::g_combiner_final_variable, kVariables);
  Register(L::g_combiner_final_variable,
           {{"variable_e", 0x8527}, {"variable_f", 0x8528}, {"variable_g", 0x8529}});
  Register(L::g_combiner_final_mapping,
           {{"unsigned_identity", 0x8536}, {"unsigned_invert", 0x8537}});
  Register(L::g_vp_matrixtracking, {{"no_tracking", 0},
                                    {"identity", 0x862A},
                                    {"inverse", 0x862B},
                                    {"transpose", 0x862C},
                                    {"inverse_transpose", 0x862D}});
  // A keyword's number depends on its table: ext is 3 here and 7 in g_fs_syntax, xbox is 8 here
  // and 9 there, while glsl is 10 in both. WriteShader has the defaults 1 and 7 as plain numbers,
  // so they must change together with these rows.
  Register(L::g_vp_syntax, {{"nvidia", 1}, {"ext", 3}, {"glsl", 10}, {"xbox", 8}});
  Register(L::g_fs_syntax, {{"ext", 7}, {"glsl", 10}, {"xbox", 9}});
  RegisterShaderModifiers(L::g_shader_modifier);
  RegisterArray(L::g_stage_modifier, kStageModifiers);
}

// Builds the tables from nothing. The pointers are overwritten, not freed, so a repeated Init
// needs a DeInit before it. If an allocation fails, it returns with the three arrays null.
void VShaderFXLib::Init() {
  // WriteShader and WriteStage compare with this record to decide what to leave out, so it needs
  // its values before a library is written.
  g_defaultShader.InitialiseDefault();
  global_vp_table = nullptr;
  changed_vpreg_mask = 0;
  g_errorString.Reset();
  g_errorLine = 0;
  g_EnumText = nullptr;
  g_EnumEntry = nullptr;
  g_EnumValue = nullptr;
  g_NumEntries = 0;
  g_TextMemSize = 0;
  // A table keeps its count and first index across DeInit; without this a
  // rebuild would append to the old counts and every table would double.
  VShaderEnum* const tables[] = {&g_platform,
                                 &g_bool,
                                 &g_blendmode,
                                 &g_texgenmode,
                                 &g_texenvmode,
                                 &g_zfunction,
                                 &g_texturetype,
                                 &g_passtype,
                                 &g_lighttracking,
                                 &g_shadingmodel,
                                 &g_faceculling,
                                 &g_depthcomparison,
                                 &g_shader_operation,
                                 &g_shader_input,
                                 &g_shader_dotproduct,
                                 &g_shader_cullmode,
                                 &g_combiner_stage,
                                 &g_combiner_portion,
                                 &g_combiner_input,
                                 &g_combiner_variable,
                                 &g_combiner_mapping,
                                 &g_combiner_component_usage,
                                 &g_combiner_scale,
                                 &g_combiner_bias,
                                 &g_combiner_output,
                                 &g_combiner_operation,
                                 &g_combiner_final_input,
                                 &g_combiner_final_variable,
                                 &g_combiner_final_mapping,
                                 &g_vp_matrixtracking,
                                 &g_vp_syntax,
                                 &g_fs_syntax,
                                 &g_shader_modifier,
                                 &g_stage_modifier};
  for (VShaderEnum* table : tables) table->Reset();

  // Leaves the number of rows of all tables in g_NumEntries and the bytes their names need in
  // g_TextMemSize; the three allocations below are sized from these.
  RegisterAllEnums();  // measures
  g_EnumText = static_cast<char*>(std::malloc(static_cast<size_t>(g_TextMemSize)));
  g_EnumEntry = static_cast<char**>(std::malloc(sizeof(char*) * static_cast<size_t>(g_NumEntries)));
  g_EnumValue =
      static_cast<unsigned*>(std::malloc(sizeof(unsigned) * static_cast<size_t>(g_NumEntries)));
  // DeInit frees whichever of the three succeeded, as free does nothing with a null pointer. The
  // second pass is skipped because it would lack a full set of arrays to fill.
  if (!g_EnumText || !g_EnumEntry || !g_EnumValue) {
    DeInit();
    return;
  }
  // Back to the front of the arrays: with the counts of the first pass left in place, the second
  // would begin behind the last element.
  g_NumEntries = 0;
  g_TextMemSize = 0;
  RegisterAllEnums();  // fills
}

// Frees the memory and then clears the pointers, so that another call finds nothing to free and
// Init can run again. The tables themselves are not touched; Init resets them.
void VShaderFXLib::DeInit() {
  std::free(g_EnumText);
  std::free(g_EnumEntry);
  std::free(g_EnumValue);
  g_EnumText = nullptr;
  g_EnumEntry = nullptr;
  g_EnumValue = nullptr;
  // Released with free, so this memory has to come from malloc, calloc or realloc.
  std::free(global_vp_table);
  global_vp_table = nullptr;
  changed_vpreg_mask = 0;
}

// The library start-up step: the shader tables first, then the file system
// at the process's working folder; on the way down the tables, the current
// stream manager and the file system, in that order.
struct VShaderFXStartup {
  static void Init() {
    VShaderFXLib::Init();
    VFileSystemManager::Init(".");
  }
  // The tables go first here just as they do in Init, so this is not Init in reverse. The stream
  // manager is set to null while the file system is still up.
  static void DeInit() {
    VShaderFXLib::DeInit();
    Ostbase_SetFileStreamManager(nullptr);
    VFileSystemManager::DeInit();
  }
};

namespace {
// The constructor merely registers the two functions; the tables are built when
// VShaderFXStartup::Init is called. Static objects in one source file are constructed in order of
// definition, so the tables defined at the top already exist when this runs.
struct RegisterShaderStartup {
  RegisterShaderStartup() {
    VRegisterStartupStep(10, &VShaderFXStartup::Init, &VShaderFXStartup::DeInit);
  }
} s_registerShaderStartup;
}  // namespace
