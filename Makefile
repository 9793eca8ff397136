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

test: build build-asan
	ctest --test-dir $(BUILD) --output-on-failure -j $(JOBS)
	ctest --test-dir $(ASAN_BUILD) --output-on-failure -j $(JOBS) -LE dosbox

clean:
	rm -rf $(BUILD) $(ASAN_BUILD)
