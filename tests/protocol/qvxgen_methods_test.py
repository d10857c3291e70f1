#!/usr/bin/python3
"""The generator pastes the declarations of methods.txt into their records and refuses a
file that names no record, names one twice or starts with a declaration."""

import os
import shutil
import subprocess
import sys
import tempfile
import unittest

ROOT = os.path.abspath(os.path.join(os.path.dirname(__file__), '..', '..'))
FOLDER = os.path.join(ROOT, 'protocol', 'catalogue')
GENERATOR = os.path.join(ROOT, 'tools', 'qvxgen.py')


class MethodsHook(unittest.TestCase):
    def setUp(self):
        self.tmp = tempfile.mkdtemp()
        self.cat = os.path.join(self.tmp, 'catalogue')
        self.out = os.path.join(self.tmp, 'out')
        shutil.copytree(FOLDER, self.cat)

    def tearDown(self):
        shutil.rmtree(self.tmp)

    def generate(self, methods):
        with open(os.path.join(self.cat, 'methods.txt'), 'w', encoding='utf-8') as f:
            f.write(methods)
        return subprocess.run([sys.executable, GENERATOR, self.cat, self.out],
                              capture_output=True, text=True)

    def record_text(self, name):
        with open(os.path.join(self.out, 'qvxrecords.h'), encoding='utf-8') as f:
            text = f.read()
        start = text.index('\nstruct %s\n{' % name)
        return text[start:text.index('};', start)]

    def test_declarations_go_into_their_record(self):
        result = self.generate('# comment\nTWQAlias\n        // why\n    void Clear();\n\n'
                               'TEpAddr\n    TEpAddr();\n')
        self.assertEqual(result.returncode, 0, result.stderr)
        alias = self.record_text('TWQAlias')
        self.assertIn('    char m_abyAlias[65];\n', alias)
        self.assertIn('\n    // why\n    void Clear();\n', alias)
        self.assertNotIn('comment', alias)
        self.assertIn('    TEpAddr();\n', self.record_text('TEpAddr'))
        self.assertNotIn('Clear', self.record_text('TZvAddr'))

    def test_no_file_no_declarations(self):
        os.remove(os.path.join(self.cat, 'methods.txt'))
        result = subprocess.run([sys.executable, GENERATOR, self.cat, self.out],
                                capture_output=True, text=True)
        self.assertEqual(result.returncode, 0, result.stderr)
        self.assertNotIn('TDovInfo()', self.record_text('TDovInfo'))

    def test_bad_files_are_refused(self):
        for text, message in (('TNoSuchRecord\n    void f();\n', 'no record TNoSuchRecord'),
                              ('TWQAlias\nTWQAlias\n', 'listed twice'),
                              ('    void f();\nTWQAlias\n', 'before any record')):
            result = self.generate(text)
            self.assertEqual(result.returncode, 1, text)
            self.assertIn(message, result.stderr)


if __name__ == '__main__':
    unittest.main()
