"""Opens the collector's report in headless Chromium: every chart is there and drawn with
bars, nothing failed in the page, and a picture is written for a person to look at.

usage: report_check.py REPORT_DIR PICTURE.png
"""
import os
import sys
import tempfile

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "web"))
import browser  # noqa: E402

CHARTS = ["Installs and sessions a day", "Scenes by mode", "Rides: starts and finishes",
          "Episodes: reached and finished", "Ad funnel", "Interstitials by placement",
          "Cross-promotion", "Social buttons"]


def main():
    folder, picture = sys.argv[1], sys.argv[2]
    site = browser.Site(folder)
    with tempfile.TemporaryDirectory() as profile:
        b = browser.Browser(profile, width=1360, height=1700)
        try:
            b.open(site.url + "index.html")
            b.pump(2)
            charts = b.evaluate(
                "Array.from(document.querySelectorAll('svg')).map(s => "
                "[s.getAttribute('aria-label'), s.querySelectorAll('rect').length, "
                "s.getBoundingClientRect().width])")
            scripts = b.evaluate("document.querySelectorAll('script').length")
            b.screenshot(picture)
        finally:
            b.close()
            site.close()
    problems = []
    labels = [c[0] for c in charts]
    for name in CHARTS:
        if name not in labels:
            problems.append(f"no chart {name!r}")
    for label, rects, width in charts:
        if rects < 2:
            problems.append(f"chart {label!r} has no bars")
        if width < 300:
            problems.append(f"chart {label!r} is drawn {width} px wide")
    if scripts:
        problems.append(f"{scripts} scripts in the page")
    if problems:
        print("\n".join(problems))
        return 1
    print(f"{len(charts)} charts drawn; picture in {picture}")
    return 0


if __name__ == "__main__":
    sys.exit(main())
