# The two commands of the README. Both install what is missing first.
BUILD  ?= build
JOBS   ?= $(shell nproc)
CMAKE_FLAGS ?= -G Ninja -DCMAKE_BUILD_TYPE=Debug -DDOCKET_SANITIZE=ON
# The unit and ui tests run once more in a Release build: there the allocator hands freed memory
# straight back and identical functions may share one address, faults the sanitizers' build hides.
RELEASE_TEST ?= build-release-test
# make fuzz: the libFuzzer targets, built with clang, each run for FUZZ_SECONDS.
FUZZ_BUILD ?= build-fuzz
FUZZ_SECONDS ?= 60

.PHONY: deps build test release-test demo bench fuzz clean

deps:
	tools/install-deps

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

demo: build
	tools/demo $(BUILD)

bench: deps
	cmake -S . -B build-release -G Ninja -DCMAKE_BUILD_TYPE=Release -DDOCKET_BENCH=ON
	cmake --build build-release -j $(JOBS)
	tools/run-benchmarks build-release

fuzz: deps
	cmake -S . -B $(FUZZ_BUILD) -G Ninja -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_BUILD_TYPE=RelWithDebInfo \
	  -DDOCKET_SANITIZE=ON -DDOCKET_FUZZ=ON
	cmake --build $(FUZZ_BUILD) -j $(JOBS) --target fuzz_targets
	tools/run-fuzzers $(FUZZ_BUILD) $(FUZZ_SECONDS)

clean:
	rm -rf $(BUILD) build-release $(RELEASE_TEST) $(FUZZ_BUILD)
