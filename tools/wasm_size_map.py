#!/usr/bin/python3
"""What each piece of the browser build's kuis.wasm costs: the code of each function, from the
symbol map the link writes (--emit-symbol-map), summed by the library or layer of the app it
belongs to, beside the data built in and the other sections.

usage: wasm_size_map.py KUIS_WASM SYMBOL_MAP [--functions N]   (N: also list the N largest functions)
"""

import re
import subprocess
import sys

# Which group a function belongs to, by its (demangled) name; the first rule that matches wins.
GROUPS = [
    ("the app: drawing, sound and the loop (src/platform)", r"^kuis::(Sdl|sdl|FrameCache|createAppRenderer|runInBrowser|endInBrowser|mixFrames|saturate|\(anonymous namespace\)::(turn|onQueued|afterFrameDrawn|resting|wake))|^kuis_|^main$"),
    ("the app: decoders' wrappers (src/media)", r"^kuis::(VorbisStream|PngPicture|assets::|requireSound|checkPng|DecodeError)"),
    ("the app: logic (src/core, ui, quiz, ...)", r"^kuis::"),
    ("stb_image (PNG)", r"^(stbi|stbi__)"),
    ("stb_vorbis", r"^(stb_vorbis|vorbis_deinit|start_decoder|decode_residue|inverse_mdct|codebook|get_window|vorbis_decode|vorbis_finish|vorbis_pump|predict_point|draw_line|imdct|compute_|setup_|crc32_init|get_bits|getn|get8|get32|start_page|next_segment|go_to_page|seek_to|peek_decoder|is_whole_packet|prep_huffman|do_floor|residue_decode|maybe_start_packet|lookup1|float32_unpack|uint32_compare|point_compare|convert_|copy_samples|vorbis_search|vorbis_validate|vorbis_alloc|setup_malloc|setup_free|capture_pattern|stb_)"),
    ("libvorbis / libogg (headers)", r"^(vorbis_|_vorbis|_vp_|_ve_|_book|ogg|ov_|mdct_|drft_|_ogg|floor0|floor1|res0|res1|res2|mapping0|vorbis)"),
    ("SDL2_ttf", r"^(TTF_|TTF|Render_|Find_Glyph|Flush_|Load_Glyph|Create_Surface|Get_Char|TTF_initFontMetrics)"),
    ("FreeType", r"^(FT_|ft_|tt_|TT_|af_|ps_|cff_|t1_|sfnt_|Ft_|FTC_|gray_|autofit|pfr_|psh_|sfnt|tt_|ft|_ft|Ins_|Compute_|Direct_Move|Move_|Round_|Read_|Current_|Project|Dual_Project|Free_Project|Horizontal_|Vertical_|Line_|Conic_|Cubic_|Draw_|Set_High|Insert_|Split_|New_Profile|End_Profile|Finalize_|Bezier_|Decompose_|Convert_|Render_Glyph|Render_Single)"),
    ("SDL2", r"^(SDL|Emscripten_|SW_|GLES|RLE|Blit|blit|Map1|Map|Convert|SDL_|BlitNto|BlitRGB|Blit_|calc_|Emscripten|SDL_Blit|_SDL)"),
    ("nlohmann::json", r"nlohmann::"),
    ("libc++ (std::)", r"^(std::|void std::|operator new|operator delete|__cxa|__cxx|__gxx|__dynamic_cast|__class_type|__si_class|__vmi_class|__fundamental|__pointer|__base_class|__shim|__emscripten_cxa|abort_message|__terminate|demangle|__cxxabi|is_equal)"),
    ("libc and the runtime", r"."),
]


def leb(data, at):
    value = shift = 0
    while True:
        byte = data[at]
        at += 1
        value |= (byte & 0x7F) << shift
        shift += 7
        if not byte & 0x80:
            return value, at


def sections(data):
    at = 8
    while at < len(data):
        kind = data[at]
        size, body = leb(data, at + 1)
        yield kind, body, size
        at = body + size


def imported_functions(data, body):
    count, at = leb(data, body)
    functions = 0
    for _ in range(count):
        for _ in range(2):  # module and field names
            n, at = leb(data, at)
            at += n
        kind = data[at]
        at += 1
        if kind == 0:
            _, at = leb(data, at)
            functions += 1
        elif kind == 1:
            at += 1
            flags, at = leb(data, at)
            _, at = leb(data, at)
            if flags & 1:
                _, at = leb(data, at)
        elif kind == 2:
            flags, at = leb(data, at)
            _, at = leb(data, at)
            if flags & 1:
                _, at = leb(data, at)
        elif kind == 3:
            at += 2
    return functions


def main(argv):
    if len(argv) < 3:
        print(__doc__, file=sys.stderr)
        return 2
    data = open(argv[1], "rb").read()
    names = {}
    for line in open(argv[2], encoding="utf-8"):
        index, _, name = line.rstrip("\n").partition(":")
        if index.isdigit():
            names[int(index)] = name
    listed = int(argv[4]) if len(argv) > 4 and argv[3] == "--functions" else 0

    section_names = {0: "custom", 1: "types", 2: "imports", 3: "functions", 4: "tables", 5: "memory", 6: "globals",
                     7: "exports", 8: "start", 9: "elements", 10: "code", 11: "data", 12: "data count"}
    imports = 0
    bodies = []
    totals = {}
    for kind, body, size in sections(data):
        totals[section_names.get(kind, str(kind))] = totals.get(section_names.get(kind, str(kind)), 0) + size
        if kind == 2:
            imports = imported_functions(data, body)
        if kind == 10:
            count, at = leb(data, body)
            for i in range(count):
                n, start = leb(data, at)
                bodies.append((imports + i, n + (start - at)))
                at = start + n

    # The map escapes some characters as \\XX (hex).
    raw = [re.sub(r"\\([0-9a-f]{2})", lambda m: chr(int(m.group(1), 16)), names.get(i, "function %d" % i)) for i, _ in bodies]
    demangled = subprocess.run(["c++filt"], input="\n".join(raw), capture_output=True, text=True).stdout.split("\n")
    rules = [(title, re.compile(rule)) for title, rule in GROUPS]
    groups = {title: 0 for title, _ in GROUPS}
    largest = []
    for (index, size), name in zip(bodies, demangled):
        for title, rule in rules:
            if rule.search(name):
                groups[title] += size
                break
        largest.append((size, name))

    print("kuis.wasm: %d bytes" % len(data))
    for title, size in sorted(totals.items(), key=lambda kv: -kv[1]):
        print("  %-12s %9d" % (title + ":", size))
    print("code by group (%d functions):" % len(bodies))
    for title, size in sorted(groups.items(), key=lambda kv: -kv[1]):
        if size:
            print("  %-55s %9d" % (title, size))
    if listed:
        print("largest functions:")
        for size, name in sorted(largest, reverse=True)[:listed]:
            print("  %7d  %s" % (size, name[:140]))
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
