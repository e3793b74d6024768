function [total, items] = nested_state(values)
% Nested functions that read and write the variables of their parent.
total = 0;
items = {};
count = 0;
cellfun(@add, num2cell(values));
report();
total = finish(total);

    function add(v)
        count = count + 1;
        total = total + v;
        items{end+1} = sprintf('%d:%g', count, v);
        if v < 0
            warn_negative(v);
        end
    end

    function warn_negative(v)
        warning('demo:negative', 'Value %d is negative (%g)', count, v);
    end

    function report()
        fprintf('%d values, total %g\n', count, total);
    end

    function t = finish(t)
        t = round(t * 100) / 100;
        items = items(:);
    end
end
