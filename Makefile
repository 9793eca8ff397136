# make demo: build everything and run the installer from the distribution floppy under DOSBox.
# make test: build everything and run every test (also under AddressSanitizer and UBSan).
BUILD := build
ASAN_BUILD := build-asan
JOBS := $(shell nproc)

.PHONY: all deps build build-asan demo test clean

all: build

deps:
	@tools/install-deps

# The build's own lines go to BUILD/build.log and are shown only when it fails.
build: deps
	@tools/quiet-build $(BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo

build-asan: deps
	@tools/quiet-build $(ASAN_BUILD) -DCMAKE_BUILD_TYPE=Debug -DSANITIZE=ON

demo: build
	@tools/demo $(BUILD)

# Without the FreeDOS boot floppy the tests labelled freedos are left out, with one line that says
# where it goes; RUV_REQUIRE_FREEDOS=1 (CI) makes its absence an error.
test: build build-asan
	@if tools/freedos-run --check-floppy; then lane=; else [ -z "$$RUV_REQUIRE_FREEDOS" ] || exit 1; lane="-LE freedos"; fi; \
	echo ctest --test-dir $(BUILD) --output-on-failure -j $(JOBS) $$lane; \
	ctest --test-dir $(BUILD) --output-on-failure -j $(JOBS) $$lane
	ctest --test-dir $(ASAN_BUILD) --output-on-failure -j $(JOBS) -LE 'dosbox|freedos'

clean:
	rm -rf $(BUILD) $(ASAN_BUILD)
