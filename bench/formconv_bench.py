#!/usr/bin/env python3
"""The form converter's speed and memory beside Free Pascal's converter and an earlier build of ours.

    bench/formconv_bench.py [--base REV] [--sizes 1,11,50]

Builds an optimised formconv from the working tree and from REV (default: the converter's last
commit before it streamed), and Free Pascal's ObjectTextToBinary/ObjectBinaryToText in a program of
bench/fpc_formconv.pas when `fpc` is there. Makes text forms of each size (bench/make_large_form.py,
two mixes: many small values, and mostly icon data), converts each both ways with every converter,
and prints time and peak memory as ratios: time against Free Pascal's (and the base build's), peak
memory as the input's size plus so much. Each run is the best of three, side by side in one process.
Where Free Pascal is there, it judges the output: the binary form must be its own byte for byte, and
the text form must read back (with its converter) as the binary form it came from. (The base build
predates strings in any language, so its output differs where a form holds such a string; without
Free Pascal, the output must be the base build's.)
"""
import argparse
import os
import shutil
import subprocess
import sys
import tempfile
import time

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
BASE_DEFAULT = "9fc5af4"


def build_formconv(source, out):
    sources = [os.path.join(source, "tools", "formconv.cpp")]
    sources += sorted(os.path.join(source, "vcl", f) for f in os.listdir(os.path.join(source, "vcl"))
                      if f.endswith(".cpp"))
    # The safe writer's platform half, where the tree has one (vcl/host).
    host = os.path.join(source, "vcl", "host")
    if os.path.isdir(host):
        sources += sorted(os.path.join(host, f) for f in os.listdir(host) if f.endswith(".cpp"))
    # Linked statically, as the optimised build links the tool (tools/CMakeLists.txt).
    subprocess.run(["g++", "-O2", "-std=c++20", "-I", source, *sources, "-static", "-o", out], check=True)


def run(cmd):
    """Wall time of one run of cmd."""
    start = time.perf_counter()
    done = subprocess.run(cmd, stdout=subprocess.DEVNULL, stderr=subprocess.PIPE)
    elapsed = time.perf_counter() - start
    if done.returncode != 0:
        raise SystemExit(f"{' '.join(cmd)} failed: {done.stderr.decode(errors='replace')}")
    return elapsed


def peak_memory(cmd, work):
    """Peak resident memory (bytes) of cmd, as /usr/bin/time sees it: a child forked from this
    process would count this process's own memory until it runs the program."""
    report = os.path.join(work, "rss")
    subprocess.run(["/usr/bin/time", "-f", "%M", "-o", report, *cmd], check=True, stdout=subprocess.DEVNULL)
    with open(report) as f:
        return int(f.read().split()[-1]) * 1024


def same_bytes(a, b):
    with open(a, "rb") as f, open(b, "rb") as g:
        return f.read() == g.read()


def best(cmd, work, times=3):
    return min(run(cmd) for _ in range(times)), peak_memory(cmd, work)


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--base", default=BASE_DEFAULT)
    ap.add_argument("--sizes", default="1,11,50")
    args = ap.parse_args()
    work = tempfile.mkdtemp(prefix="formconv-bench-")
    try:
        new, base = os.path.join(work, "formconv"), os.path.join(work, "formconv-base")
        build_formconv(ROOT, new)
        base_src = os.path.join(work, "base-src")
        os.mkdir(base_src)
        archive = subprocess.run(["git", "-C", ROOT, "archive", args.base], check=True, capture_output=True).stdout
        subprocess.run(["tar", "-x", "-C", base_src], input=archive, check=True)
        build_formconv(base_src, base)
        fpc = None
        if shutil.which("fpc"):
            fpc = os.path.join(work, "fpc_formconv")
            subprocess.run(["fpc", "-O2", "-FE" + work, "-o" + fpc, os.path.join(ROOT, "bench", "fpc_formconv.pas")],
                           check=True, capture_output=True)
        else:
            print("formconv bench: fpc not found (Debian fp-compiler): ratios against the base build only")
        for mix in ("values", "icons"):
            for size in args.sizes.split(","):
                raw, text, binary = (os.path.join(work, f"{mix}{size}.{ext}") for ext in ("raw", "txt", "bin"))
                subprocess.run([sys.executable, os.path.join(ROOT, "bench", "make_large_form.py"), size, raw, mix],
                               check=True)
                # The forms as the converters write them, so each direction has a canonical input.
                subprocess.run([base, "tobinary", raw, binary], check=True)
                subprocess.run([base, "totext", binary, text], check=True)
                for direction, source, goal in (("tobinary", text, 0.33), ("totext", binary, 0.08)):
                    out_new, out_base, out_fpc = (os.path.join(work, f"out.{n}") for n in ("new", "base", "fpc"))
                    t_new, m_new = best([new, direction, source, out_new], work)
                    t_base, m_base = best([base, direction, source, out_base], work)
                    same_base = same_bytes(out_new, out_base)
                    line = (f"formconv {direction} {mix} {size} MB: {t_new:.3f} s; base build {t_base:.3f} s "
                            f"(ratio {t_new / t_base:.2f})")
                    if fpc:
                        t_fpc, m_fpc = best([fpc, direction, source, out_fpc], work)
                        line += f"; Free Pascal {t_fpc:.3f} s (ratio {t_new / t_fpc:.3f}, goal <= {goal})"
                        if direction == "tobinary":
                            right, verdict = same_bytes(out_new, out_fpc), "Free Pascal's binary form"
                        else:
                            back = os.path.join(work, "back.bin")
                            subprocess.run([fpc, "tobinary", out_new, back], check=True)
                            right, verdict = same_bytes(back, source), "reads back with Free Pascal"
                    else:
                        right, verdict = same_base, "the base build's"
                    input_size = os.path.getsize(source)
                    line += (f"; peak memory {m_new / 2**20:.1f} MB = input + {(m_new - input_size) / 2**20:+.1f} MB "
                             f"(base: input + {(m_base - input_size) / 2**20:+.1f} MB, goal <= +8 MB)"
                             f"; output {'right' if right else 'WRONG'} ({verdict}), "
                             f"{'identical to' if same_base else 'different from'} the base build's")
                    print(line, flush=True)
                    if not right:
                        return 1
        return 0
    finally:
        shutil.rmtree(work, ignore_errors=True)


if __name__ == "__main__":
    sys.exit(main())
