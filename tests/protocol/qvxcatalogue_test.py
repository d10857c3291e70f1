#!/usr/bin/python3
"""The catalogue reader that the Python peers use gives the protocol's figures."""

import collections
import os
import sys
import tempfile
import unittest

ROOT = os.path.abspath(os.path.join(os.path.dirname(__file__), '..', '..'))
sys.dont_write_bytecode = True
sys.path.insert(0, os.path.join(ROOT, 'tools'))

import qvxcatalogue  # noqa: E402

FOLDER = os.path.join(ROOT, 'protocol', 'catalogue')


class CatalogueReader(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.cat = qvxcatalogue.Catalogue.load(FOLDER)

    def test_counts(self):
        cat = self.cat
        self.assertEqual(len(cat.events), 1080)
        self.assertEqual(sum(1 for e in cat.events if not e.fields), 166)
        self.assertEqual(len(cat.record_list), 539)
        self.assertEqual(sum(1 for r in cat.record_list if r.tables_only), 260)
        self.assertEqual(sum(len(r.members) for r in cat.record_list), 2539)
        self.assertEqual(len(cat.enum_list), 355)
        self.assertEqual(sum(1 for e in cat.enum_list if e.tables_only), 160)
        aligns = collections.Counter(r.align for r in cat.record_list)
        self.assertEqual(aligns, {4: 452, 2: 32, 1: 55})

    def test_hash_and_lookups(self):
        self.assertEqual(qvxcatalogue.qvx_hash('ev_CfgDHCPIPInd'), 758096305)
        self.assertEqual(qvxcatalogue.qvx_hash(b'a\xff'), 6363102)
        self.assertEqual(qvxcatalogue.qvx_hash('abc', 2), 26499)
        self.assertEqual(len({qvxcatalogue.qvx_hash(e.name) for e in self.cat.events}), 1080)
        ev = self.cat.event_by_name['ev_CfgDHCPIPInd']
        self.assertEqual(ev.id, 42974)
        self.assertEqual([(f.type_name, f.count) for f in ev.fields], [('BOOL', 1)])
        self.assertEqual(self.cat.event_by_id[42424].body_length(), 17)

    def test_layout(self):
        ftp = self.cat.records['TWQFTPFileInfo']
        self.assertEqual([m.offset for m in ftp.members], [0, 4, 6, 7, 23, 24, 40, 41])
        self.assertTrue(ftp.members[5].secret)
        scheme = self.cat.records['TAVInnerMatrixScheme']
        out = scheme.members[4]
        self.assertEqual((out.name, out.rows, out.count, out.offset), ('achOutPortName', 6, 102, 28))
        self.assertEqual(self.cat.records['TWqYouAreSeeing'].size, 260)
        self.assertEqual(self.cat.records['TWQYouAreSeeing'].size, 84)
        self.assertEqual(self.cat.enums['EmWQDevRegUpdateSer'].values[0], ('emDevInvalid', -1))
        self.assertEqual(len(self.cat.enums['EmMtModel'].values), 29)

    def test_type_ids(self):
        cat = self.cat
        self.assertEqual(cat.type_by_id(401).name, 'TWQFTPFileInfo')
        self.assertEqual(cat.type_by_id(939).name, 'TWQSelfInspectionInfo')
        self.assertEqual(cat.type_by_id(21).name, 'EmWQDevRegUpdateSer')
        self.assertEqual(cat.type_by_id(375).name, 'EmEthState')
        self.assertEqual(cat.type_by_id(8).name, 'u32_ip')
        self.assertEqual(cat.atom_at_position(8).name, 'time_t')
        self.assertEqual(cat.atom_at_position(10).type_id, 9)
        for bad in (0, 11, 20, 376, 400, 940, 1000):
            self.assertIsNone(cat.type_by_id(bad), bad)

    def test_wrong_size_is_refused(self):
        with tempfile.TemporaryDirectory() as tmp:
            for name in ('atoms.txt', 'enums.txt', 'events.txt', 'records.txt'):
                with open(os.path.join(FOLDER, name)) as f:
                    text = f.read()
                if name == 'records.txt':
                    text = text.replace('record 401 TWQFTPFileInfo 76', 'record 401 TWQFTPFileInfo 80')
                with open(os.path.join(tmp, name), 'w') as f:
                    f.write(text)
            with self.assertRaisesRegex(qvxcatalogue.CatalogueError, 'TWQFTPFileInfo'):
                qvxcatalogue.Catalogue.load(tmp)


if __name__ == '__main__':
    unittest.main()
