#!/usr/bin/python3
"""The simulated terminal's decoder is the inverse of qvxxml.py's encoder: every event that
the encoder writes decodes to a body that encodes to the same text again, also for texts with
control characters, quotes and bytes above 127; and the records built by simrecords.py read
back as they were written."""

import os
import random
import sys
import unittest

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)
sys.path.insert(0, os.path.join(HERE, '..', '..', 'tools'))

import qvxcatalogue  # noqa: E402
import qvxdecode  # noqa: E402
import qvxxml  # noqa: E402
import simrecords  # noqa: E402

CATALOGUE = qvxcatalogue.Catalogue.load(os.path.join(HERE, '..', '..', 'protocol', 'catalogue'))


class RoundTrip(unittest.TestCase):
    def test_every_encodable_event_decodes_to_the_same_text(self):
        rng = random.Random(21)
        checked = 0
        for ev in CATALOGUE.events:
            if ev.body_length() == 0:
                continue
            body = bytes(rng.randrange(256) for _ in range(ev.body_length()))
            try:
                text = qvxxml.encode(CATALOGUE, ev, body)
            except ValueError:
                continue  # byte blocks: the encoder does not write them
            event, decoded = qvxdecode.decode(CATALOGUE, text)
            self.assertEqual(event, ev.id)
            self.assertEqual(qvxxml.encode(CATALOGUE, ev, decoded), text, ev.name)
            checked += 1
        self.assertGreater(checked, 900)

    def test_a_text_that_is_no_message_is_refused(self):
        for text in ('<Root>', '<Root Version="1.0" />', '<Root><MSG_BODY EventID="1" /></Root>'):
            with self.assertRaises(ValueError):
                qvxdecode.decode(CATALOGUE, text)

    def test_records_read_back_as_written(self):
        recs = simrecords.Records(CATALOGUE)
        status = {'emState': 2, 'wConfID': 7, 'achConfName': 'Weekly', 'm_dwStartTime': 600,
                  'tCalledAddr': {'achAlias': 'Board', 'dwIP': '10.0.0.1'}}
        body = recs.body('ev_ZvConfState_Nty', status)
        self.assertEqual(len(body), 248)
        back = recs.fields('ev_ZvConfState_Nty', body)[0]
        self.assertEqual(back['wConfID'], 7)
        self.assertEqual(back['achConfName'], 'Weekly')
        self.assertEqual(back['tCalledAddr']['achAlias'], 'Board')
        self.assertEqual(back['tCalledAddr']['dwIP'], 0x0100000A)
        mute = recs.body('ev_WqpConfMute_Cmd', {'m_wConfID': 7, 'm_wEpID': 65530}, -1)
        self.assertEqual(mute.hex(), '0700faffffffffff')


if __name__ == '__main__':
    unittest.main()
