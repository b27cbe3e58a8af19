# The two commands of the README. Both install what is missing first.
# The program an author runs: optimised, without sanitizers (make, make demo, make install).
RELEASE ?= build-release
# make test's build: Debug with ASan and UBSan.
BUILD  ?= build
JOBS   ?= $(shell nproc)
CMAKE_FLAGS ?= -G Ninja -DCMAKE_BUILD_TYPE=Debug -DDOCKET_SANITIZE=ON
# The unit and ui tests run once more in a Release build: there the allocator hands freed memory
# straight back and identical functions may share one address, faults the sanitizers' build hides.
RELEASE_TEST ?= build-release-test
# make fuzz: the libFuzzer targets, built with clang, each run for FUZZ_SECONDS.
FUZZ_BUILD ?= build-fuzz
FUZZ_SECONDS ?= 60
# Processes per target (libFuzzer's -fork): more runs on an idle machine, each no faster.
FUZZ_JOBS ?= 1

.PHONY: all deps release build test release-test demo install bench fuzz clean

all: release

deps:
	tools/install-deps

release: deps
	cmake -S . -B $(RELEASE) -G Ninja -DCMAKE_BUILD_TYPE=Release
	cmake --build $(RELEASE) -j $(JOBS)

build: deps
	cmake -S . -B $(BUILD) $(CMAKE_FLAGS)
	cmake --build $(BUILD) -j $(JOBS)

test: build
	ctest --test-dir $(BUILD) --output-on-failure -j $(JOBS)
	$(MAKE) release-test

release-test: deps
	cmake -S . -B $(RELEASE_TEST) -G Ninja -DCMAKE_BUILD_TYPE=Release
	cmake --build $(RELEASE_TEST) -j $(JOBS)
	ctest --test-dir $(RELEASE_TEST) -L '^(unit|ui)$$' --no-tests=error --output-on-failure -j $(JOBS)
	# The README's examples as an author runs them: an optimised program, nothing on stderr.
	ctest --test-dir $(RELEASE_TEST) -R '^host_readme_examples$$' --no-tests=error --output-on-failure

demo: release
	tools/demo $(RELEASE)

# make install PREFIX=/usr/local DESTDIR=/tmp/stage: the program, its module and library, the guide
# and the man page, from the optimised build.
PREFIX ?= /usr/local
install: release
	DESTDIR=$(DESTDIR) cmake --install $(RELEASE) --prefix $(PREFIX)

bench: deps
	cmake -S . -B build-bench -G Ninja -DCMAKE_BUILD_TYPE=Release -DDOCKET_BENCH=ON
	cmake --build build-bench -j $(JOBS)
	tools/run-benchmarks build-bench

fuzz: deps
	cmake -S . -B $(FUZZ_BUILD) -G Ninja -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_BUILD_TYPE=RelWithDebInfo \
	  -DDOCKET_SANITIZE=ON -DDOCKET_FUZZ=ON
	cmake --build $(FUZZ_BUILD) -j $(JOBS) --target fuzz_targets
	FUZZ_JOBS=$(FUZZ_JOBS) tools/run-fuzzers $(FUZZ_BUILD) $(FUZZ_SECONDS)

clean:
	rm -rf $(BUILD) $(RELEASE) build-bench $(RELEASE_TEST) $(FUZZ_BUILD)
