# make demo: build everything and run the installer from the distribution floppy under DOSBox.
# make test: build everything and run every test (also under AddressSanitizer and UBSan).
BUILD := build
ASAN_BUILD := build-asan
JOBS := $(shell nproc)

# make install PREFIX=P: the tools under P (default /usr/local), as `cmake --install build --prefix
# P` puts them.
PREFIX := /usr/local

.PHONY: all deps build build-asan demo test install clean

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

# Without a real DOS kernel's boot floppy (MS-DOS 4.00, FreeDOS) the tests labelled with its
# name (msdos, freedos) are left out, with one line that says where it goes; RUV_REQUIRE_KERNELS=1
# (CI) makes the absence of either an error.
test: build build-asan
	@left=; for kernel in $$(tools/dos-run --kernels | cut -f1); do \
	    problem=$$(tools/dos-run --kernel $$kernel --check 2>&1 >/dev/null) && continue; \
	    if [ -n "$$RUV_REQUIRE_KERNELS" ]; then \
	        echo "$$problem; RUV_REQUIRE_KERNELS is set, so the tests labelled $$kernel are not left out" >&2; exit 1; \
	    fi; \
	    echo "tests labelled $$kernel left out: $$problem" >&2; left="$$left|$$kernel"; \
	done; lane=$${left:+-LE $${left#|}}; \
	echo ctest --test-dir $(BUILD) --output-on-failure -j $(JOBS) $$lane; \
	ctest --test-dir $(BUILD) --output-on-failure -j $(JOBS) $$lane
	ctest --test-dir $(ASAN_BUILD) --output-on-failure -j $(JOBS) -LE 'dosbox|freedos|msdos'

install: build
	cmake --install $(BUILD) --prefix $(PREFIX)

clean:
	rm -rf $(BUILD) $(ASAN_BUILD)
