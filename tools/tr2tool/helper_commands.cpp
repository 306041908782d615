// The commands that helper programs run (the tool starts without SDL, OpenGL, Assimp and
// FreeType): their names, summaries and usage texts, which the tool prints itself.
#include "tools/tr2tool/helper_commands.h"

#include "tools/tr2tool/command.h"

// Written with `extern` so that the const gets external linkage: commands.cpp and
// helper_commands.h refer to it by name. `run` is null because the tool cannot run this command
// itself; the helper field names the program that must be found and started with the command name
// and its arguments. helper_main copies this entry and sets `run` from helperCommands, so tool and
// helper print the same usage text. The adjacent string literals join into a single text.
extern const ToolCommand kRenderCommand = {
    "render",
    "draw a figure from ./add-ons/ into a PNG",
    "usage: tr2tool render -o OUT.png [options] BODY.tmb [PART.tmb...]\n"
    "\n"
    "Draws a figure as the game does, headless (SDL_VIDEODRIVER=offscreen unless set): BODY\n"
    "as the body, each PART in slots 1, 2, ..., the motion set on the body and played for\n"
    "--time seconds, lighting on with one white directional light.\n"
    "\n"
    "arguments:\n"
    "  BODY.tmb, PART.tmb  paths, or else names looked up in the archives of ./add-ons/\n"
    "\n"
    "options:\n"
    "  -o OUT.png          the picture to write (required)\n"
    "  --size WxH          back-buffer size (default 800x600)\n"
    "  --eye x,y,z         camera position (default 0,8,15)\n"
    "  --target x,y,z      point looked at (default 0,8,0)\n"
    "  --light x,y,z       direction the light shines along (default 0,-1,-1)\n"
    "  --motion NAME       a TSS/TSB motion: a path, or else a name in ./add-ons/\n"
    "  --time SECONDS      how far the motion has played (default 0)\n"
    "  --stage             draw BODY as the game draws a stage object: unlit, without parts\n"
    "\n"
    "exit codes:\n"
    "  0  written\n"
    "  1  a missing or malformed file, no render device, or OUT.png cannot be written\n"
    "  2  wrong arguments\n",
    nullptr,
    "tr2tool-sdl",
};

// This text describes font_build_command.cpp. jisCodes walks 31 lead bytes (0x81-0x9F) plus 11
// (0xE0-0xEA), each with 188 trail bytes (0x40-0xFC without 0x7F), which gives 42 × 188 = 7896
// pairs before the ones without a code point are skipped. Exit 2 comes from any argument count
// other than two. Exit 1 comes from FreeType not starting, a font it cannot open or size, or a
// failed write, after which the partial OUT.bin is removed. freetype_helper.cpp pairs this entry
// with runFontBuildCommand.
extern const ToolCommand kFontBuildCommand = {
    "font-build",
    "render \"font.bin\" (32 x 32 glyphs of JIS X 0208) from a TrueType font",
    "usage: tr2tool font-build FONT.ttf OUT.bin\n"
    "\n"
    "Renders every double-byte CP932 character of the JIS X 0208 rows (lead bytes 0x81-0x9F\n"
    "and 0xE0-0xEA) with FreeType into a 32 x 32 alpha glyph, the em square centred and every\n"
    "glyph on one baseline, and writes them as the bitmap font OUT.bin. Prints each character\n"
    "the font lacks and the glyph count.\n"
    "\n"
    "arguments:\n"
    "  FONT.ttf  a TrueType or OpenType font\n"
    "  OUT.bin   the bitmap font to write\n"
    "\n"
    "exit codes:\n"
    "  0  written\n"
    "  1  unreadable font or unwritable output\n"
    "  2  wrong arguments\n",
    nullptr,
    "tr2tool-freetype",
};

// The three usage lines are the three forms of the first argument. The "[--scale " "S]" split is
// joined by literal concatenation, so the printed line reads "[--scale S]". The unit rule works
// out as follows: game units are 10 cm, so one metre of a glTF source becomes 10 units, and a
// figure 1.3 m tall comes out at the stated 13 units. This entry and export both use
// tr2tool-assimp.
extern const ToolCommand kImportCommand = {
    "import",
    "make a TMB model, TSB/TSS motion or TCM camera path from glTF, FBX, DAE, OBJ",
    "usage: tr2tool import model SOURCE OUT.tmb [--skeleton REF] [--scale S]\n"
    "       tr2tool import motion SOURCE OUT.tsb|OUT.tss [--take NAME] [--skeleton REF] [--scale "
    "S]\n"
    "       tr2tool import camera SOURCE OUT.tcm [--take NAME] [--scale S]\n"
    "\n"
    "Converts a 3D file made in Blender or another tool into the game's formats. SOURCE is\n"
    "glTF 2.0 (.gltf with its files, .glb, .vrm), FBX, COLLADA (.dae) or OBJ, read with Assimp.\n"
    "\n"
    "  model   every mesh as triangles; the skin with the four largest influences of each\n"
    "          vertex (renormalised; the tool says how many vertices lost some) and the inverse\n"
    "          bind matrices as bone offsets, bones in the order of the node tree (depth\n"
    "          first); each material's base colour, specular power and base-colour picture\n"
    "          (PNG or JPEG, embedded or beside the file); double-sided materials draw both\n"
    "          faces; every node whose name starts with \"loc_\" becomes a placement. A mesh\n"
    "          without a skin in a skinned model follows the bone it hangs below.\n"
    "  motion  one take sampled at 45 frames per second from its first key to its last:\n"
    "          frame k is the pose at first key + k/45 s. One model-space matrix per bone and\n"
    "          frame, in the bone order `import model` gives the same skeleton; every \"loc_\"\n"
    "          node becomes a locator (position, rotation, scale in model space). An OUT name\n"
    "          ending in \".tss\" writes the text form, any other the binary form.\n"
    "  camera  the first camera's eye and target per frame, sampled as motions are. The\n"
    "          target is the node named \"target\" when there is one, else the point 10 units\n"
    "          (1 m) along the camera's view.\n"
    "\n"
    "Axes and units: the game's space is y up, right-handed, figures facing +z, in units of\n"
    "10 cm (the heroine is about 13 units tall). glTF, OBJ and COLLADA come in metres, y up\n"
    "(Assimp turns a COLLADA z-up scene y up): x10. FBX files state their axes and unit; they\n"
    "are turned y up and scaled to metres first (Blender's default FBX export is y up, with\n"
    "1 m as 100 cm), so Blender's default glTF and FBX exports land upright at the same size.\n"
    "\n"
    "arguments:\n"
    "  SOURCE        the file to read\n"
    "  OUT           the file to write (nothing is written when anything is refused)\n"
    "\n"
    "options:\n"
    "  --skeleton REF  map the bones by name onto a body's palette order, for a costume part\n"
    "                  drawn with the body's skeleton; REF is the body's source (glTF, FBX), a\n"
    "                  .glb from `tr2tool export`, or a .tss motion whose bone-name lines give\n"
    "                  the order (a path, or else a name in ./add-ons/, such as the heroine's\n"
    "                  \"heroine_bones.tss\"). A bone the body lacks is refused.\n"
    "  --scale S       multiply sizes by S on top of the unit rule (default 1)\n"
    "  --take NAME     the animation to read (default: the first)\n"
    "\n"
    "exit codes:\n"
    "  0  written\n"
    "  1  SOURCE cannot be read, breaks a limit (more than 256 bones, a texture over 32767\n"
    "     pixels a side, a skinned vertex without weight), no such take, a bone the body lacks,\n"
    "     or OUT cannot be written\n"
    "  2  wrong arguments\n",
    nullptr,
    "tr2tool-assimp",
};

// This text matches runExportCommand. Options may come before, between or after MODEL.tmb and
// OUT.glb, and each --motion adds one animation named after the file's stem. An unknown option, or
// --motion or --skeleton with nothing after it, returns kToolUsage, which gives exit 2. Model and
// motions go through readContentFile, and REF through stageContentFile. So each can be a disk path
// or an add-on name, and REF is copied to a temporary file when it comes from ./add-ons/.
extern const ToolCommand kExportCommand = {
    "export",
    "write a TMB model and motions as glTF (.glb)",
    "usage: tr2tool export MODEL.tmb OUT.glb [--motion MOTION]... [--skeleton REF]\n"
    "\n"
    "Writes a glTF 2.0 binary that Blender opens: the meshes with normals, UVs and vertex\n"
    "colours, the materials with their textures as PNG, the skin (one joint per bone at its\n"
    "bind pose, below a \"skeleton\" node), every placement as a node, and each MOTION\n"
    "as an animation with a key per frame at 45 frames per second whose locators are\n"
    "animated nodes. Sizes go from the game's units (10 cm) to metres; the axes stay (y up,\n"
    "figures facing +z). Importing the file again gives the same model and motions within\n"
    "float rounding.\n"
    "\n"
    "arguments:\n"
    "  MODEL.tmb       a path, or else a name looked up in the archives of ./add-ons/\n"
    "  OUT.glb         the file to write (nothing is written when anything is refused)\n"
    "\n"
    "options:\n"
    "  --motion MOTION a TSS/TSB motion (path or name in ./add-ons/) with the model's bones;\n"
    "                  may be given several times\n"
    "  --skeleton REF  names the joints from REF and nests them as its bones nest: a .tss\n"
    "                  motion's bone-name lines (\"NAME [PARENT]\"; the demo heroine's\n"
    "                  \"heroine_bones.tss\" in ./add-ons/ or on disk) or a 3D source's skin;\n"
    "                  without it the joints are \"bone000\", \"bone001\", ... under one node\n"
    "\n"
    "exit codes:\n"
    "  0  written\n"
    "  1  a missing or malformed file, a motion or REF whose bone count differs from the\n"
    "     model's, or OUT.glb cannot be written\n"
    "  2  wrong arguments\n",
    nullptr,
    "tr2tool-assimp",
};

// Exit code 255 has no constant in command.h. runHelperCommand returns the helper's WEXITSTATUS
// unchanged, so 255 reaches tr2tool's own caller; only a helper ended by a signal turns into 1.
// The doubled backslashes print "\n", "\r", "\x01" and "\x02" as literal characters in the text,
// and the default names are UTF-8 bytes in the literal, printed as they stand.
extern const ToolCommand kScriptRunCommand = {
    "script-run",
    "play a scenario without graphics and list its pages, choices and requests",
    "usage: tr2tool script-run [--choose N,N,...] [--names PLAYER,HEROINE] [NAME]\n"
    "       tr2tool script-run --lint [--strict] [NAME]\n"
    "\n"
    "Plays NAME from the archives in ./add-ons/ in the game itself, on a null display without\n"
    "the interface art or the saved state, with the game's frame step of 16 ms, clicking at every\n"
    "click wait and choosing the listed entries in turn (the first entry that can be chosen once\n"
    "the list runs out). Prints, as UTF-8, one line per event:\n"
    "  PAGE: text          at each click wait (\\n line feed, \\r click mark, \\x01 \\x02 "
    "colours)\n"
    "  CHOICE: a | b | ... when a choice opens, then CHOSE: index\n"
    "  SOUND: request name for each sound request\n"
    "  COMMAND: %xx args   for each game command, as it runs\n"
    "  DRESS-UP            when %Z1 opens the dress-up screen (closed again at once)\n"
    "  END, QUIT           at the end of the script or at %Q\n"
    "  FATAL: [caption] message, then exit 255, for a script error\n"
    "With --lint it plays nothing: it reads NAME and every script reached with %G, and prints\n"
    "  WARNING: file:line: text\n"
    "for each sound, model, motion, picture or camera file that no add-on provides, each label\n"
    "jumped to but never defined, and each run of half-width text (only full width is shown).\n"
    "\n"
    "arguments:\n"
    "  NAME                    the scenario in ./add-ons/ (default script.txt)\n"
    "\n"
    "options:\n"
    "  --choose N,N,...        the choice entries to take, in turn\n"
    "  --names PLAYER,HEROINE  what &0 to &3 put in (UTF-8; default おにいちゃん,若葉)\n"
    "  --lint                  check the scenario instead of playing it\n"
    "  --strict                with --lint, exit 1 when there was a warning\n"
    "\n"
    "exit codes:\n"
    "  0  the script ended or quit; with --lint, checked\n"
    "  1  NAME is missing or empty, 100000 frames passed without an end, or --strict warnings\n"
    "  2  wrong arguments\n"
    "  255  a script error (after its FATAL line)\n",
    nullptr,
    "tr2tool-sdl",
};

// Play shares tr2tool-sdl with render and script-run. The SDL variables named in the text are read
// by that helper, not the tool. Both runHelperCommand and runInHelper start it with execv, which
// keeps the current environment, so variables set for tr2tool reach the helper.
extern const ToolCommand kPlayCommand = {
    "play",
    "play an Ogg Vorbis file from ./add-ons/ through the stream player",
    "usage: tr2tool play [--loop] [--volume 0-100] [--seconds S] NAME\n"
    "\n"
    "Plays an Ogg Vorbis file through the game's stream player, then shuts sound down as the\n"
    "game does. The output follows SDL_AUDIODRIVER (for example disk, with\n"
    "SDL_DISKAUDIOFILE=path).\n"
    "\n"
    "arguments:\n"
    "  NAME         an \"*.ogg\" file of the archives in ./add-ons/\n"
    "\n"
    "options:\n"
    "  --loop       play it in a loop (until S seconds)\n"
    "  --volume V   the volume setting, 0 to 100 (default 100)\n"
    "  --seconds S  stop after S seconds (default: at its end)\n"
    "\n"
    "exit codes:\n"
    "  0  played\n"
    "  1  NAME is missing, not an .ogg name or not Ogg Vorbis, or no sound device\n"
    "  2  wrong arguments\n",
    nullptr,
    "tr2tool-sdl",
};
