% Character strings with doubled quotes, concatenation and formatting.
greeting = 'It''s a fine day';
empty = '';
only_quote = '''';
two_quotes = '''''';
path_text = 'C:\temp\data';
pct = '100%';   % a percent sign inside a string is not a comment

msg = ['Don''t ', 'panic', '!'];
disp(msg);

fprintf('She said ''%s''\n', greeting);
line = sprintf('%s=%d;', 'n', 42);
quoted = ['''' greeting ''''];

cmd = 'disp(''inside eval'')';
eval(cmd);

s = strrep(greeting, '''', '"');
parts = regexp('a,b;c', '[,;]', 'split');
n = length(parts);

lines = {'first line'
         'second line with ''quotes'''
         'third'};
for k = 1:numel(lines)
    fprintf('%d: %s\n', k, lines{k});
end

x = 3;
label = ['x = ' num2str(x) ', x'' = ' mat2str(x')];
disp(label)
