#!/bin/sh
# Sets up the machine, builds everything and runs every test; then runs the
# tests of the core libraries, the window layer, the handler bases, the
# program and the readers again under AddressSanitizer and LeakSanitizer,
# fuzzes each reader's parser, its load entry and its load with the mesh and
# the drawing after it, the settings file, the assembly list and a .dvm
# document's body, for 40 seconds each (as many at once as there are cores),
# checks that faults planted in copies are found in that time, runs the
# hostile files and ten seconds of each of the viewer's fuzz targets again
# in the optimised (-O3) build, and runs the
# draw thread's tests under ThreadSanitizer, each in a build folder of its
# own that holds only what those tests need.
set -eu
cd "$(dirname "$0")/.."
./scripts/setup.sh
./scripts/build.sh build
# The naming rule on the lines the change brings: a new warning fails.
./scripts/tidy-changed.sh build
# Table rows print their names: a test named by a row's index or by its
# printed bytes would differ from build to build, or say nothing.
if ctest --test-dir build -N | grep -E 'byte object|/[0-9]+$'; then
    echo "test.sh: name the rows of these tables (INSTANTIATE_TEST_SUITE_P's name generator)" >&2
    exit 1
fi
# A test that fails with every core busy is run once more on its own: one
# that then passes is named as unsteady under load (and must be mended), one
# that fails again fails the run.
suite() {
    if ! ctest --test-dir build -j "$(nproc)" --output-on-failure --timeout 600 "$@"; then
        cp build/Testing/Temporary/LastTestsFailed.log build/unsteady.log
        ctest --test-dir build --output-on-failure --timeout 600 --rerun-failed "$@"
        echo "test.sh: unsteady under load (failed with every core busy, passed alone):" >&2
        sed 's/^/    /' build/unsteady.log >&2
    fi
}
# Every peer the tests use is installed by the setup: a missing one fails.
DV_REQUIRE_PEERS=1 suite
# A German user's session: the whole suite, then each test program run whole,
# so that what one test leaves in the process's locale (Qt takes the user's
# when a test first draws) meets the tests after it.
LANG=de_DE.UTF-8 LC_ALL=de_DE.UTF-8 DV_REQUIRE_PEERS=1 suite
./scripts/whole-programs.sh build de_DE.UTF-8
# The drafting GUI tests on a real X server as well (Xvfb, Qt's xcb
# platform), one at a time: they share its pointer and keyboard focus.
QT_QPA_PLATFORM=xcb xvfb-run -a -s "-screen 0 1280x1024x24" \
    ctest --test-dir build -L pnframes --output-on-failure --timeout 600
# Each later build folder is as large again: the objects and precompiled
# headers of this one are not needed by what follows (a later build takes
# them from the compiler cache where there is one).
./scripts/drop-objects.sh build

# Without the tests' precompiled headers here, so that every test source is
# shown to include what it uses.
cmake -S . -B build-asan -G Ninja -DDV_SANITIZE=ON -DDV_BENCH=OFF -DDV_TEST_PCH=OFF >/dev/null
# The program's tests drive the program itself (its menus, drop-downs and
# keys, and as a process): it is built with them.
SAN_TARGETS="
dvplatform_tests
dvpaint_tests
corvane_tests
curvanta_tests
curvanta_internal_tests
pnshape_tests
pnstore_archive_tests
pnstore_host_tests
pnstore_core_tests
pnstore_tables_tests
pnstore_system_tests
pnstore_display_tests
pnstore_fonts_tests
pnstore_entities_tests
pnstore_model_tests
pnstore_interaction_tests
pnstore_dimensions_tests
pnstore_fuzz
pnstore_fuzz_seeds
pnstore_shx_fuzz
pnstore_shx_fuzz_seeds
pnmodel_fuzz
pnmodel_fuzz_seeds
pnfiling_fuzz
pnfiling_fuzz_seeds
pnpixels_fuzz
pnstore_dim_fuzz
pnstore_dim_fuzz_seeds
pnstore_vi_fuzz
pnstore_vi_fuzz_seeds
pncurves_tests
pnfiling_tests
pncurves_occt_tests
pncurves_records_fuzz
pnframes_tests
massform_tests
shapelet_tests
shapelet_occt_tests
knotform_tests
tessaline_tests
flatwork_tests
part21_tests
part21_fuzz
partcourier
partcourier_tests
partcourier_occt_tests
partcourier_fuzz
occt-peer
massform-iges-peer
dvui_tests
handlerkit_tests
dravelin_tests
dravelin_xtests
dravelin_preview_fuzz
dravelin_package_fuzz
dravelin_view_tests
dravelin_view_export_tests
dravelin_docframe_tests
dravelin_trace_tests
dvtemplate_tests
dvtemplate_fuzz
tplfile_tests
tplfile_fuzz
dvplugin_tests
igesfile_tests
igesfile_fuzz
neutralis
neutralis_tests
neutralis_fuzz
brepscan
brepscan_tests
brepscan_fuzz
satfile_tests
satfile_fuzz
photoplot
photoplot_tests
photoplot_fuzz
photoplot_picture_compare
pictport
pictport_tests
pictport_fuzz
pictport_draw_fuzz
pagefilter
pagefilter_tests
pagefilter_fuzz
pagefilter_draw_fuzz
weblet_fuzz
gbrfile_tests
gbrfile_fuzz
cellplan
cellplan_tests
cellplan_fuzz
ravelport
ravelport_tests
ravelport_asc_fuzz
ravelport_dwg_fuzz
ravelport_idi_fuzz
aerofold
aerofold_tests
aerofold_fuzz
catfile_tests
paramport
paramport_tests
paramport_fuzz
granite_tests
kernport
kernport_tests
kernport_fuzz
ugfile_tests
ugfile_fuzz
assemblo
assemblo_tests
assemblo_fuzz
redpen
redpen_tests
redpen_fuzz
redpen_command_fuzz
dgnfile_tests
dgnfile_fuzz
dvhost
vrmlscene_tests
vrmlscene_fuzz
vrmlscene_world_fuzz
worldscan
worldscan_tests
worldscan_picture_tests
worldscan_fuzz
worldscan_draw_fuzz
stereoport
stereoport_tests
stlfile_tests
stereoport_fuzz
stereoport_draw_fuzz
trisport
trisport_tests
trifile_tests
trisport_fuzz
trisport_draw_fuzz
trifile_fuzz
qvfile_tests
qvfile_fuzz
swfile_tests
swfile_fuzz
swiftpart
swiftpart_tests
swiftpart_fuzz
swiftpart_draw_fuzz
partcourier_draw_fuzz
neutralis_draw_fuzz
brepscan_draw_fuzz
photoplot_draw_fuzz
cellplan_draw_fuzz
ravelport_asc_draw_fuzz
ravelport_dwg_draw_fuzz
ravelport_idi_draw_fuzz
dvtemplate_draw_fuzz
corvane_settings_fuzz
corvane_assembly_fuzz
corvane_dvm_fuzz
dvsweep_tests
dvconference_tests
dvconference_road_tests
dravelin_control_tests
dravelin_control_headers_fuzz
dravelin_control_script_fuzz
dvdeep_tests
pnstore_deep_tests
"
SAN_LABELS="^(dvplatform|dvpaint|corvane|curvanta|pnshape|pnstore|pncurves|pnfiling|pnframes|massform|shapelet|knotform|tessaline|flatwork|partcourier|dvui|handlerkit|dravelin_view|dravelin_docframe|dravelin|dvtemplate|plugins|neutralis|brepscan|photoplot|pictport|pagefilter|cellplan|ravelport|aerofold|paramport|kernport|assemblo|redpen|vrmlscene|worldscan|stereoport|trisport|swiftpart|sweep|dvconference|dravelin_control|hostile)$"
# shellcheck disable=SC2086
cmake --build build-asan -j "$(nproc)" --target $SAN_TARGETS
./scripts/drop-objects.sh build-asan
# intercept_tls_get_addr=0: the leak checker's own record of dynamically
# loaded modules' thread storage goes wrong once the GL driver and the
# plug-ins are loaded, and its tracer then faults as some of the program's
# tests exit ("Tracer caught signal 11"), though nothing leaked.
san_ctest() {
    ASAN_OPTIONS=detect_leaks=1:abort_on_error=1:intercept_tls_get_addr=0 \
        UBSAN_OPTIONS=print_stacktrace=1 \
        ctest --test-dir build-asan --output-on-failure --timeout 600 "$@"
}
# LeakSanitizer's stop-the-world tracer now and then faults itself as a
# process exits ("Tracer caught signal 11"), after the test has passed and
# before any leak is looked at. Only when every failure is that fault, and
# no sanitizer reported anything, are the failed tests run once more.
if ! san_ctest -L "$SAN_LABELS" -j "$(nproc)" -O build-asan/san.log; then
    failed=$(wc -l <build-asan/Testing/Temporary/LastTestsFailed.log)
    tracer=$(grep -c 'LeakSanitizer has encountered a fatal error' build-asan/san.log || true)
    if [ "$failed" -gt 0 ] && [ "$tracer" -ge "$failed" ] &&
        ! grep -Eq 'ERROR: (Address|Leak|Undefined)Sanitizer|runtime error:|\*\*\*(Failed|Timeout)' build-asan/san.log; then
        echo "LeakSanitizer's tracer faulted in $failed test(s): running them again"
        san_ctest --rerun-failed
    else
        exit 1
    fi
fi

# The hostile files again in the optimised build users get (-O3, whose
# frames and inlining differ from the other builds'): the viewer's readers'
# fuzz corpora (label hostile), damaged copies of every shared file, and
# worlds, models and archives nested deeper than the stack, in a folder of
# their own that holds only those tests and what they load.
HOSTILE_TARGETS="
dvhost
dvdeep_tests
corvane_deep_tests
dvsweep_tests
pnstore_deep_tests
aerofold_fuzz
assemblo_fuzz
brepscan_fuzz
brepscan_draw_fuzz
cellplan_fuzz
cellplan_draw_fuzz
corvane_assembly_fuzz
corvane_dvm_fuzz
corvane_settings_fuzz
dgnfile_fuzz
dvtemplate_fuzz
dvtemplate_draw_fuzz
gbrfile_fuzz
igesfile_fuzz
kernport_fuzz
neutralis_fuzz
neutralis_draw_fuzz
pagefilter_fuzz
pagefilter_draw_fuzz
paramport_fuzz
part21_fuzz
partcourier_fuzz
partcourier_draw_fuzz
photoplot_fuzz
photoplot_draw_fuzz
pictport_fuzz
pictport_draw_fuzz
qvfile_fuzz
ravelport_asc_fuzz
ravelport_asc_draw_fuzz
ravelport_dwg_fuzz
ravelport_dwg_draw_fuzz
ravelport_idi_fuzz
ravelport_idi_draw_fuzz
satfile_fuzz
stereoport_fuzz
stereoport_draw_fuzz
swiftpart_fuzz
swiftpart_draw_fuzz
tplfile_fuzz
trifile_fuzz
trisport_fuzz
trisport_draw_fuzz
ugfile_fuzz
vrmlscene_fuzz
vrmlscene_world_fuzz
weblet_fuzz
worldscan_fuzz
worldscan_draw_fuzz
"
cmake -S . -B build-release -G Ninja -DCMAKE_BUILD_TYPE=Release -DDV_BENCH=OFF \
    -DDV_TEST_PCH=OFF >/dev/null
# shellcheck disable=SC2086
cmake --build build-release -j "$(nproc)" --target $HOSTILE_TARGETS
./scripts/drop-objects.sh build-release
DV_REQUIRE_PEERS=1 ctest --test-dir build-release -L '^(hostile|sweep)$' -j "$(nproc)" \
    --output-on-failure --timeout 600

# The libFuzzer targets of the readers' parsers and load entries and of the
# drafting database's filer, built with clang and the sanitizers in a folder
# of their own (only those targets), each run for a minute of its own on
# seeds from the real files and the kept ones (the filer's from its seed
# writer).
FUZZ_TARGETS="
pnstore_fuzz
pnstore_fuzz_seeds
pnstore_shx_fuzz
pnstore_shx_fuzz_seeds
pncurves_records_fuzz
pnmodel_fuzz
pnmodel_fuzz_seeds
pnfiling_fuzz
pnfiling_fuzz_seeds
pnpixels_fuzz
pnstore_dim_fuzz
pnstore_dim_fuzz_seeds
pnstore_vi_fuzz
pnstore_vi_fuzz_seeds
part21_fuzz
partcourier_fuzz
igesfile_fuzz
neutralis_fuzz
satfile_fuzz
brepscan_fuzz
gbrfile_fuzz
photoplot_fuzz
dgnfile_fuzz
cellplan_fuzz
ravelport_asc_fuzz
ravelport_dwg_fuzz
ravelport_idi_fuzz
aerofold_fuzz
ugfile_fuzz
redpen_fuzz
redpen_command_fuzz
tplfile_fuzz
dvtemplate_fuzz
vrmlscene_fuzz
vrmlscene_world_fuzz
worldscan_fuzz
worldscan_draw_fuzz
stereoport_fuzz
stereoport_draw_fuzz
trifile_fuzz
trisport_fuzz
trisport_draw_fuzz
qvfile_fuzz
swfile_fuzz
swiftpart_fuzz
swiftpart_draw_fuzz
partcourier_draw_fuzz
neutralis_draw_fuzz
brepscan_draw_fuzz
photoplot_draw_fuzz
cellplan_draw_fuzz
ravelport_asc_draw_fuzz
ravelport_dwg_draw_fuzz
ravelport_idi_draw_fuzz
dvtemplate_draw_fuzz
corvane_settings_fuzz
corvane_assembly_fuzz
corvane_dvm_fuzz
corvane_assembly_planted_fuzz
part21_planted_fuzz
dravelin_control_headers_fuzz
dravelin_control_script_fuzz
dravelin_preview_fuzz
dravelin_package_fuzz
pictport_fuzz
pictport_draw_fuzz
pagefilter_fuzz
pagefilter_draw_fuzz
weblet_fuzz
kernport_fuzz
paramport_fuzz
assemblo_fuzz
"
# One run a line (tools/testkit/fuzz/run-all.sh): "past:" fuzzes the target
# that meshes and draws what loads, "planted:" the build of a target with a
# fault planted in a copy of one source, which must be found in the time.
FUZZ_RUNS="
drafting/database/fuzz/run.sh
drafting/database/fuzz/shx-run.sh
drafting/bspline/fuzz/run.sh
drafting/database/model/fuzz/run.sh
drafting/files/fuzz/run.sh
drafting/files/pixels/fuzz/run.sh
drafting/database/dimensions/fuzz/run.sh
drafting/database/interaction/fuzz/run.sh
readers/partcourier/part21/fuzz/run.sh
readers/partcourier/fuzz/run.sh
readers/neutralis/igesfile/fuzz/run.sh
readers/neutralis/fuzz/run.sh
readers/brepscan/satfile/fuzz/run.sh
readers/brepscan/fuzz/run.sh
readers/photoplot/gbrfile/fuzz/run.sh
readers/photoplot/fuzz/run.sh
readers/cellplan/dgnfile/fuzz/run.sh
readers/cellplan/fuzz/run.sh
readers/ravelport/fuzz/run.sh asc
readers/ravelport/fuzz/run.sh dwg
readers/ravelport/fuzz/run.sh idi
readers/aerofold/fuzz/run.sh
readers/kernport/ugfile/fuzz/run.sh
markup/fuzz/run.sh
markup/fuzz/run-commands.sh
readers/_template/tplfile/fuzz/run.sh
readers/_template/fuzz/run.sh
vrml/scene/fuzz/run.sh
vrml/scene/fuzz/run-world.sh
readers/worldscan/fuzz/run.sh
readers/worldscan/qvfile/fuzz/run.sh
past:readers/worldscan/fuzz/run.sh
readers/stereoport/fuzz/run.sh
past:readers/stereoport/fuzz/run.sh
readers/trisport/trifile/fuzz/run.sh
readers/trisport/fuzz/run.sh
past:readers/trisport/fuzz/run.sh
readers/swiftpart/swfile/fuzz/run.sh
readers/swiftpart/fuzz/run.sh
past:readers/swiftpart/fuzz/run.sh
past:readers/partcourier/fuzz/run.sh
past:readers/neutralis/fuzz/run.sh
past:readers/brepscan/fuzz/run.sh
past:readers/photoplot/fuzz/run.sh
past:readers/cellplan/fuzz/run.sh
past:readers/ravelport/fuzz/run.sh asc
past:readers/ravelport/fuzz/run.sh dwg
past:readers/ravelport/fuzz/run.sh idi
past:readers/_template/fuzz/run.sh
kernel/fuzz/run.sh settings
kernel/fuzz/run.sh assembly
kernel/fuzz/run.sh dvm
planted:kernel/fuzz/run.sh assembly
planted:readers/partcourier/part21/fuzz/run.sh
app/control/fuzz/run.sh
app/control/fuzz/run-script.sh
app/docframe/fuzz/run.sh preview
app/docframe/fuzz/run.sh package
readers/pictport/fuzz/run.sh
past:readers/pictport/fuzz/run.sh
readers/pagefilter/fuzz/run.sh
past:readers/pagefilter/fuzz/run.sh
readers/weblet/fuzz/run.sh
readers/kernport/fuzz/run.sh
readers/paramport/fuzz/run.sh
readers/assemblo/fuzz/run.sh
"
CC=clang CXX=clang++ cmake -S . -B build-fuzz -G Ninja -DDV_FUZZ=ON -DDV_SANITIZE=ON \
    -DDV_BENCH=OFF -DDV_TEST_PCH=OFF >/dev/null
# shellcheck disable=SC2086
cmake --build build-fuzz -j "$(nproc)" --target $FUZZ_TARGETS
./scripts/drop-objects.sh build-fuzz
# 40 seconds each (the planted faults are found in a few hundred inputs),
# as many at once as there are cores.
printf '%s\n' "$FUZZ_RUNS" | ./tools/testkit/fuzz/run-all.sh build-fuzz 40 "$(nproc)"

# The targets of the files the viewer reads (the readers', VRML's, the
# kernel's and the markup's) built as users get the code (-O3, no
# sanitizer), ten seconds each: what only the optimiser's code does wrong
# (frames grown past the stack, a step it takes on undefined behaviour)
# shows there. The drafting family's and the program's targets, two thirds
# of such a build, and the planted faults stay with the sanitizer's build.
CC=clang CXX=clang++ cmake -S . -B build-fuzz-release -G Ninja -DDV_FUZZ=ON \
    -DCMAKE_BUILD_TYPE=Release -DDV_BENCH=OFF -DDV_TEST_PCH=OFF >/dev/null
# shellcheck disable=SC2086
RELEASE_FUZZ_TARGETS=$(printf '%s\n' $FUZZ_TARGETS | grep -Ev '^(pn|dravelin_)|_planted_fuzz$')
# shellcheck disable=SC2086
cmake --build build-fuzz-release -j "$(nproc)" --target $RELEASE_FUZZ_TARGETS
./scripts/drop-objects.sh build-fuzz-release
printf '%s\n' "$FUZZ_RUNS" | grep -E '^(past:)?(readers|vrml|kernel|markup)/' |
    ./tools/testkit/fuzz/run-all.sh build-fuzz-release 10 "$(nproc)"

# The draw thread's protocol and the trace worker under ThreadSanitizer:
# only the kernel's tests and the worker's are built, and only their
# threading tests run (Mesa and Qt are not built with the sanitizer, so the
# tests that draw through them stay out).
cmake -S . -B build-tsan -G Ninja -DDV_TSAN=ON -DDV_BENCH=OFF >/dev/null
cmake --build build-tsan -j "$(nproc)" --target corvane_tests dravelin_trace_tests
# The sanitizer's fixed shadow layout does not fit every kernel's randomised
# mappings: run without randomisation where the system allows it.
NORANDOM=""
if setarch "$(uname -m)" -R true 2>/dev/null; then
    NORANDOM="setarch $(uname -m) -R"
fi
# shellcheck disable=SC2086
TSAN_OPTIONS="halt_on_error=1 second_deadlock_stack=1" \
    $NORANDOM ctest --test-dir build-tsan -R '^(DrawThread|DrawHandOver|TraceWorker)\.' -j "$(nproc)" \
    --output-on-failure --timeout 600
