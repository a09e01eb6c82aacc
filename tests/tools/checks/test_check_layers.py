"""The layer check refuses an include that goes up or sideways and lets the rest pass."""

import pathlib
import tempfile
import unittest

import check_layers


class CheckLayersTest(unittest.TestCase):
    def found(self, files):
        with tempfile.TemporaryDirectory() as folder:
            root = pathlib.Path(folder)
            for name, text in files.items():
                (root / name).parent.mkdir(parents=True, exist_ok=True)
                (root / name).write_text(text)
            return check_layers.problems(root)

    def test_includes_of_the_layer_and_below_pass(self):
        self.assertEqual(self.found({
            "scenes/home/A.cpp": '#include "scenes/home/A.h"\n#include "net/B.h"\n'
                                 '#include "engine/core/Node.h"\n#include "A.h"\n',
            "common/ui/M.cpp": '#include "engine/ui/Widget.h"\n#include <sqlite3.h>\n',
            "server/lib/S.cpp": '#include "server/lib/S.h"\n#include "common/Md5.h"\n'
                                '#include "engine/json/JsonReader.h"\n',
            "tests/net/T.cpp": '#include "app/AppDelegate.h"\n',
        }), [])

    def test_upward_and_forbidden_includes_are_named(self):
        cases = [
            ("engine/gfx/Sprite.cpp", '#include "common/TextUtil.h"\n', 'engine/ may not include "common/TextUtil.h"'),
            ("net/R.cpp", '#include "share/ShareSdk.h"\n', 'net/ may not include "share/ShareSdk.h"'),
            ("data/D.h", '\n#include "scenes/learn/XueScene.h"\n', 'data/D.h:2:'),
            ("scenes/S.cpp", '#include "app/AppDelegate.h"\n', 'scenes/ may not include'),
            ("common/C.cpp", '#include "tests/support/TempFolder.h"\n', 'common/ may not include'),
            ("server/main.cpp", '#include "engine/core/Log.h"\n', 'server/ may not include'),
            ("server/lib/B.cpp", '#include "common/ui/MessageBox.h"\n', 'server/ may not include'),
        ]
        for name, text, expected in cases:
            with self.subTest(name=name):
                found = self.found({name: text})
                self.assertEqual(len(found), 1, found)
                self.assertIn(expected, found[0])


if __name__ == "__main__":
    unittest.main()
